// A game killed at any moment while it writes: the profile afterwards holds whole writes only.
// A child process writes in a loop and is killed at random moments; the parent then reads what
// is left, as the next start of the game would.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "game/GameSettings.h"
#include "game/Random.h"
#include "storage/Profile.h"
#include "storage/ScoreBook.h"
#include "storage/Settings.h"

namespace {

constexpr int kKills = 40;
constexpr const char* kSection = "Wynik_-1_4_10_8_0_1";

void LoadCustomBook(CScoreBook& book) {
    g_settings.scheme = kCustomScheme;
    book.Load(4, 10, 8, 0, 1);
}

// Runs `work` in a child, which writes a line into the pipe it is given after each finished
// write. Once the first line has come, the child is killed after a random pause of up to 20 ms,
// whatever it is doing then. Returns every line the child wrote.
std::string RunUntilKilled(std::mt19937& random, const std::function<void(int)>& work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        work(pipeEnds[1]);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    const auto readSome = [&] {
        const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count > 0) output.append(buffer, static_cast<std::size_t>(count));
        return count > 0;
    };
    while (output.find('\n') == std::string::npos && readSome()) {
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    while (readSome()) {
    }
    close(pipeEnds[0]);
    return output;
}

void ReportLine(int out, const std::string& text) {
    const std::string line = text + "\n";
    if (write(out, line.data(), line.size()) < 0) _exit(1);
}

}  // namespace

using ProfileCrash = ProfileFixture;

TEST_F(ProfileCrash, KilledWhileRecordingScoresNeitherInventsNorLosesOne) {
    std::mt19937 random(20261216);
    std::set<int32_t> reported;  // every score whose Add returned success
    for (int round = 0; round < kKills; ++round) {
        const std::string output = RunUntilKilled(random, [round](int out) {
            SeedRandom(static_cast<uint32_t>(getpid()));
            CScoreBook book;
            LoadCustomBook(book);
            for (int32_t i = 0;; ++i) {
                const int32_t score = round * 100000 + i;
                if (!book.Add(score)) ReportLine(out, std::to_string(score));
            }
        });
        std::size_t begin = 0;
        for (std::size_t end; (end = output.find('\n', begin)) != std::string::npos;
             begin = end + 1) {
            reported.insert(std::stoi(output.substr(begin, end - begin)));
        }
    }
    ASSERT_FALSE(reported.empty());

    const profile::Snapshot file;
    const int32_t count = file.ReadInt(kSection, "Liczba", 0);
    std::set<int32_t> recorded;
    for (int32_t n = 1; n <= count; ++n) {
        const std::string entry = file.ReadString(kSection, "Wynik_" + std::to_string(n), "", 200);
        ASSERT_FALSE(entry.empty()) << "count " << count << " promises entry " << n;
        recorded.insert(std::stoi(entry));
    }
    EXPECT_EQ(file.Entries(kSection).size(), static_cast<std::size_t>(count) + 1);
    for (const int32_t score : reported) EXPECT_TRUE(recorded.count(score)) << score;

    CScoreBook book;
    LoadCustomBook(book);
    EXPECT_FALSE(book.Add(7));
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
}

TEST_F(ProfileCrash, KilledWhileSavingSettingsLeavesTheOldOrTheNewOnes) {
    GameSettings preset;
    preset.ApplyScheme(5);
    const GameSettings custom = kOddCustomSettings;
    // What each save leaves in a file the other one wrote first.
    std::set<std::string> wholeFiles;
    for (const GameSettings& first : {preset, custom}) {
        WriteProfile("[Ogolne]\r\nKlucz=0123456789abcdef0123456789abcdef\r\n");
        g_settings = first;
        ASSERT_FALSE(SaveSettings());
        g_settings = first.scheme == preset.scheme ? custom : preset;
        ASSERT_FALSE(SaveSettings());
        wholeFiles.insert(ReadProfile());
    }
    ASSERT_EQ(wholeFiles.size(), 2u);

    std::mt19937 random(7);
    for (int round = 0; round < kKills; ++round) {
        RunUntilKilled(random, [&](int out) {
            for (;;) {
                for (const GameSettings& settings : {preset, custom}) {
                    g_settings = settings;
                    if (!SaveSettings()) ReportLine(out, "saved");
                }
            }
        });
        ASSERT_TRUE(wholeFiles.count(ReadProfile())) << "after kill " << round;
    }
}
