// The collector on a busy mailbox: 10,000 score mails ingested into a fresh database file, then
// the ranking printed. The figure that matters is messages per second.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "collector/Ingest.h"
#include "collector/Ranking.h"
#include "collector/ScoreStore.h"
#include "tests/common/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 10'000;
constexpr int kPlayers = 500;

// Player p's k-th mail: a profile with k games of "standard plus" and one custom board, as the
// game writes it, attached in base64 the way a mail client sends it.
std::string Mail(int index) {
    const int player = index % kPlayers, games = index / kPlayers + 1;
    std::string profile =
        "[Ogolne]\r\nSchemat=3\r\nUstawienia_C=5\r\nUstawienia_X=8\r\n"
        "Ustawienia_Y=8\r\nUstawienia_A=1\r\nUstawienia_S=1\r\nUstawienia_R=4\r\n"
        "Gracz=Gracz \xb3" +
        std::to_string(player) + "\r\n";
    for (const char* section : {"Wynik_3_5_8_8_1_1", "Wynik_-1_6_20_12_1_0"}) {
        profile += "[" + std::string(section) + "]\r\nLiczba=" + std::to_string(games) + "\r\n";
        for (int n = 1; n <= games; ++n) {
            profile += "Wynik_" + std::to_string(n) + "=" +
                       std::to_string((player * 7 + n * 13) % 900) + "," +
                       std::to_string(player * 1000 + n) + "\r\n";
        }
    }
    gchar* encoded =
        g_base64_encode(reinterpret_cast<const guchar*>(profile.data()), profile.size());
    std::string mail = "From: Gracz <gracz" + std::to_string(player) +
                       "@example.net>\nTo: zambrola-wyniki@example.org\nSubject: Zambrola-wyniki\n"
                       "Message-ID: <" +
                       std::to_string(index) +
                       "@example.net>\nMIME-Version: 1.0\n"
                       "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
                       "Content-Type: text/plain; charset=UTF-8\n\nProszę nie zmieniać niczego.\n"
                       "--b\nContent-Type: text/plain; charset=windows-1250; name=\"WDW.txt\"\n"
                       "Content-Disposition: attachment; filename=\"WDW.txt\"\n"
                       "Content-Transfer-Encoding: base64\n\n" +
                       std::string(encoded) + "\n--b--\n";
    g_free(encoded);
    return mail;
}

void IngestThenRank(benchmark::State& state) {
    const ScratchDirectory scratch("zambrola-collector-bench");
    const fs::path& root = scratch.path();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root / "Maildir");
        fs::remove(root / "wyniki.sqlite");
        fs::remove(root / "wyniki.sqlite-wal");
        fs::remove(root / "wyniki.sqlite-shm");
        for (const char* folder : {"new", "cur", "tmp"})
            fs::create_directories(root / "Maildir" / folder);
        for (int i = 0; i < kMessages; ++i) {
            std::ofstream(root / "Maildir" / "new" / (std::to_string(1'000'000 + i) + ".bench"))
                << Mail(i);
        }
        state.ResumeTiming();

        ScoreStore store((root / "wyniki.sqlite").string());
        std::ostringstream report, ranking;
        const IngestCounts counts = Ingest(store, root / "Maildir", report);
        PrintRanking(store.Ranking(), ranking);
        if (counts.taken != kMessages) state.SkipWithError("not every mail was taken");
        benchmark::DoNotOptimize(ranking.str());
    }
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(kMessages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

BENCHMARK(IngestThenRank)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
