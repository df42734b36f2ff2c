// Backups through the real program: a consistent copy while another process writes, and a
// rebuild from the Maildir that ends where the database was.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/collector/CollectorFixture.h"

namespace {

using namespace collector_test;
namespace fs = std::filesystem;

std::string Games(int count) {
    std::string section = "[Wynik_3_5_8_8_1_1]\r\nLiczba=" + std::to_string(count) + "\r\n";
    for (int n = 1; n <= count; ++n) {
        section += "Wynik_" + std::to_string(n) + "=" + std::to_string(n * 10) + "," +
                   std::to_string(n) + "\r\n";
    }
    return section;
}

mode_t ModeOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(stat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
}

class Backup : public MaildirTest {
  protected:
    void SetUp() override {
        MaildirTest::SetUp();
        Deliver("1700000000.M1.host", ScoreMail("m1@x", "ala@x", Profile("Ala", Games(2))));
        Deliver("1700000100.M2.host", ScoreMail("m2@x", "ola@x", Profile("Ola", Games(1))));
        ASSERT_EQ(RunCollector({"ingest", Database(), Maildir()}, scratch.path()).status, 0);
    }

    // The database gone, a new one from the same Maildir, where every message now is in cur/.
    void Rebuild() {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(Database().string() + suffix);
        const CollectorRun run = RunCollector({"ingest", Database(), Maildir()}, scratch.path());
        ASSERT_EQ(run.status, 0) << run.err;
        ingestOutput = run.out;
    }

    // Every player's tally: games, best score, when it first arrived and when the newest did.
    std::string Arrivals() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(Database().c_str(), &db), SQLITE_OK);
        std::string text;
        sqlite3_stmt* select = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(
                      db,
                      "SELECT player || ' ' || games || ' ' || best || ' ' || best_seen || ' ' || "
                      "latest FROM tallies JOIN players ON id = player_id ORDER BY player, best",
                      -1, &select, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(select) == SQLITE_ROW) {
            text += reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            text += '\n';
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        return text;
    }

    std::string ingestOutput;

    std::string Ranking(const fs::path& database) {
        const CollectorRun run = RunCollector({"ranking", database, "--all"}, scratch.path());
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
};

// Another process holds a write transaction open with a score not yet committed: the backup
// neither waits for it nor holds any of it, and replaces the previous backup whole.
TEST_F(Backup, CopiesWhatIsCommittedWhileAnotherProcessWrites) {
    const std::string before = Ranking(Database());
    ASSERT_NE(before.find("Ola"), std::string::npos);
    const fs::path folder = scratch.path() / "kopie";
    fs::create_directory(folder);
    const fs::path backup = folder / "wyniki.kopia";
    WriteFile(backup, "poprzednia kopia");
    fs::permissions(backup, fs::perms(0644));

    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(Database().c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer,
                           "BEGIN IMMEDIATE; INSERT INTO scores(player, scheme, colors, columns, "
                           "rows, refill, shift_right, entry, score, tag, first_seen, "
                           "verified) VALUES('Niezatwierdzony', 3, 5, 8, 8, 1, 1, 1, 999, 1, 1, 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const CollectorRun run = RunCollector({"backup", Database(), backup}, scratch.path());
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ModeOf(backup), 0600u);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder), fs::directory_iterator()),
              std::vector<fs::path>{backup});  // no temporary file left behind
    EXPECT_EQ(Ranking(backup), before);
}

TEST_F(Backup, OfAMissingDatabaseFailsAndCreatesNothing) {
    const fs::path missing = scratch.path() / "brak.sqlite";
    const fs::path backup = scratch.path() / "brak.kopia";
    const CollectorRun run = RunCollector({"backup", missing, backup}, scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(missing.string()), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(fs::exists(backup));
}

// A Maildir name begins with its delivery's seconds; a file named otherwise arrived when it was
// last modified.
TEST_F(Backup, ARebuildFromTheMaildirGivesTheSameArrivalDates) {
    Deliver("bez-czasu", ScoreMail("m3@x", "ela@x", Profile("Ela", Games(1))));
    fs::last_write_time(Maildir() / "new" / "bez-czasu",
                        fs::file_time_type::clock::from_sys(
                            std::chrono::sys_seconds(std::chrono::seconds(1600000000))));
    ASSERT_EQ(RunCollector({"ingest", Database(), Maildir()}, scratch.path()).status, 0);
    const std::string arrivals = Arrivals();
    EXPECT_EQ(arrivals,
              "Ala 2 20 1700000000 1700000000\nEla 1 10 1600000000 1600000000\n"
              "Ola 1 10 1700000100 1700000100\n");

    Rebuild();
    EXPECT_EQ(Arrivals(), arrivals);
}

// Ala's mail from her new address came before the operator allowed it, and Ola was removed as a
// cheater: the rebuild takes Ala's new mail and leaves Ola out.
TEST_F(Backup, ARebuildMakesTheOperatorsDecisionsAgainBeforeTheMail) {
    Deliver("1700000200.M3.host", ScoreMail("m3@x", "ala@nowy", Profile("Ala", Games(3))));
    const CollectorRun refused = RunCollector({"ingest", Database(), Maildir()}, scratch.path());
    ASSERT_NE(refused.out.find("odrzucone: 1"), std::string::npos) << refused.out;
    for (const std::vector<std::string>& decision :
         {std::vector<std::string>{"allow", Database(), "Ala", "ala@nowy"},
          std::vector<std::string>{"remove", Database(), "Ola"}}) {
        const CollectorRun run = RunCollector(decision, scratch.path());
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const fs::path decisions = Database().string() + ".decyzje";
    EXPECT_EQ(ReadFile(decisions), "allow\tAla\tala@nowy\nremove\tOla\n");
    EXPECT_EQ(ModeOf(decisions), 0600u);

    Rebuild();
    EXPECT_EQ(Arrivals(), "Ala 3 30 1700000200 1700000200\n");
    EXPECT_NE(ingestOutput.find("gracz usunięty z rankingu"), std::string::npos) << ingestOutput;
    EXPECT_EQ(ReadFile(decisions), "allow\tAla\tala@nowy\nremove\tOla\n");  // not made twice
}

// A line that is no decision stops the rebuild before any mail, naming the file and the line; a
// last line cut short by a crash is no decision made.
TEST_F(Backup, ARebuildStopsAtALineThatIsNoDecision) {
    const fs::path decisions = Database().string() + ".decyzje";
    WriteFile(decisions, "remove\tOla\nallow\tAla\n");
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(Database().string() + suffix);
    const CollectorRun run = RunCollector({"ingest", Database(), Maildir()}, scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(decisions.string() + ", wiersz 2"), std::string::npos) << run.err;
    EXPECT_EQ(Arrivals(), "");

    WriteFile(decisions, "remove\tOla\nallow\tAla\tala@n");
    Rebuild();
    EXPECT_EQ(Arrivals(), "Ala 2 20 1700000000 1700000000\n");
}

}  // namespace
