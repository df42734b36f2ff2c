// Old messages leave cur/ through the real program, and only those the database knows.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/collector/CollectorFixture.h"

namespace {

using namespace collector_test;
namespace fs = std::filesystem;

class Archiving : public MaildirTest {
  protected:
    // Delivered `days` ago, by the time its name begins with.
    static std::string DeliveredDaysAgo(int days, const std::string& rest) {
        return std::to_string(std::time(nullptr) - int64_t{days} * 86'400 - 60) + rest;
    }

    std::vector<std::string> Archived() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Maildir() / ".Archiwum" / "cur")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Ranking() const {
        const CollectorRun run = RunCollector({"ranking", Database(), "--all"}, scratch.path());
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
};

const std::string kGames = "[Wynik_3_5_8_8_1_1]\r\nLiczba=1\r\nWynik_1=40,1\r\n";

// Taken and rejected messages old enough go; a recent one stays, and so does an old one the
// database has never seen (another program's mail, or one delivered while the database was
// restored). Moved back, they rebuild the same database.
TEST_F(Archiving, MovesOnlyOldMessagesTheDatabaseKnows) {
    const std::string oldTaken = DeliveredDaysAgo(40, ".M1.host");
    const std::string oldRejected = DeliveredDaysAgo(31, ".M2.host");
    const std::string recent = DeliveredDaysAgo(29, ".M3.host");
    Deliver(oldTaken, ScoreMail("m1@x", "ala@x", Profile("Ala", kGames)));
    Deliver(oldRejected, ScoreMail("m2@x", "", Profile("Ola", kGames)));
    Deliver(recent, ScoreMail("m3@x", "ewa@x", Profile("Ewa", kGames)));
    ASSERT_EQ(RunCollector({"ingest", Database(), Maildir()}, scratch.path()).status, 0);
    const std::string unknown = DeliveredDaysAgo(400, ".M4.host:2,S");
    WriteFile(Maildir() / "cur" / unknown, ScoreMail("m4@x", "iza@x", Profile("Iza", kGames)));
    const std::string ranking = Ranking();

    const CollectorRun run = RunCollector({"archive", Database(), Maildir(), "30"}, scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "przeniesione do " + Maildir().string() + "/.Archiwum/cur: 2\n");
    EXPECT_EQ(Archived(), (std::vector<std::string>{oldTaken + ":2,S", oldRejected + ":2,S"}));
    EXPECT_EQ(Folder("cur"), (std::vector<std::string>{unknown, recent + ":2,S"}));
    EXPECT_TRUE(fs::exists(Maildir() / ".Archiwum" / "maildirfolder"));

    // The next run reads neither the archive nor cur/, which this database has read whole.
    const CollectorRun next = RunCollector({"ingest", Database(), Maildir()}, scratch.path());
    EXPECT_EQ(next.out.find("wiadomości: 0, przyjęte: 0, już znane: 0"), 0U) << next.out;

    for (const std::string& name : Archived()) {
        fs::rename(Maildir() / ".Archiwum" / "cur" / name, Maildir() / "cur" / name);
    }
    fs::remove(Maildir() / "cur" / unknown);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(Database().string() + suffix);
    ASSERT_EQ(RunCollector({"ingest", Database(), Maildir()}, scratch.path()).status, 0);
    EXPECT_EQ(Ranking(), ranking);
}

TEST_F(Archiving, DaysMustBeAWholeNumber) {
    ASSERT_EQ(RunCollector({"ingest", Database(), Maildir()}, scratch.path()).status, 0);
    for (const char* days : {"-1", "3.5", "", "30d", "99999999999999999999"}) {
        const CollectorRun run =
            RunCollector({"archive", Database(), Maildir(), days}, scratch.path());
        EXPECT_EQ(run.status, 2) << days;
        EXPECT_FALSE(fs::exists(Maildir() / ".Archiwum")) << days;
    }
}

}  // namespace
