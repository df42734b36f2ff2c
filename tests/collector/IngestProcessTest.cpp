// The real program on a real Maildir and database: two runs at once, and runs killed midway,
// end exactly as one whole run does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/collector/CollectorFixture.h"

namespace {

using namespace collector_test;
namespace fs = std::filesystem;

constexpr int kMessages = 300;

pid_t StartIngest(const fs::path& database, const fs::path& maildir) {
    const std::string binary = COLLECTOR_BINARY, db = database.string(), dir = maildir.string();
    std::vector<char*> argv = {const_cast<char*>(binary.c_str()), const_cast<char*>("ingest"),
                               const_cast<char*>(db.c_str()), const_cast<char*>(dir.c_str()),
                               nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) ADD_FAILURE() << "cannot start " << binary;
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Everything the database holds, in a fixed order, except the times.
std::string Contents(const fs::path& database) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::string text;
    const auto dump = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* value = sqlite3_column_text(statement, i);
                text += value != nullptr ? reinterpret_cast<const char*>(value) : "-";
                text += '|';
            }
            text += '\n';
        }
        sqlite3_finalize(statement);
    };
    dump("SELECT * FROM files ORDER BY name");
    dump("SELECT * FROM messages ORDER BY key");
    dump("SELECT * FROM addresses ORDER BY player, address");
    // When a score arrived differs from run to run; that it is known does not.
    dump(
        "SELECT player, scheme, colors, columns, rows, refill, shift_right, entry, score, tag, "
        "first_seen IS NOT NULL FROM scores ORDER BY player, entry, score, tag");
    sqlite3_close(db);
    return text;
}

class IngestProcesses : public MaildirTest {
  protected:
    void SetUp() override {
        MaildirTest::SetUp();
        // Players sending growing profiles, re-sends, and mails that are no submissions.
        for (int i = 0; i < kMessages; ++i) {
            const std::string player = "Gracz " + std::to_string(i % 37);
            std::string section =
                "[Wynik_3_5_8_8_1_1]\r\nLiczba=" + std::to_string(i / 37 + 1) + "\r\n";
            for (int n = 1; n <= i / 37 + 1; ++n) {
                section += "Wynik_" + std::to_string(n) + "=" + std::to_string(n * 10 + i % 37) +
                           "," + std::to_string(n) + "\r\n";
            }
            const std::string id = i % 50 == 49 ? "resent@x" : "m" + std::to_string(i) + "@x";
            const std::string mail = i % 23 == 0 ? "From: <z@x>\n\nbez wyników\n"
                                                 : ScoreMail(id, "p@x", Profile(player, section));
            Deliver(std::to_string(1000 + i) + ".host", mail);
        }
        fs::copy(Maildir(), scratch.path() / "pristine", fs::copy_options::recursive);
        Reference();
    }

    // One whole run over a copy of the same mailbox.
    void Reference() {
        const fs::path copy = scratch.path() / "reference";
        fs::copy(scratch.path() / "pristine", copy, fs::copy_options::recursive);
        const fs::path database = scratch.path() / "reference.sqlite";
        ASSERT_EQ(Wait(StartIngest(database, copy)), 0);
        reference = Contents(database);
        ASSERT_NE(reference.find("Gracz 36"), std::string::npos);
    }

    void ExpectFinishedAsOneRun() {
        EXPECT_EQ(Contents(Database()), reference);
        EXPECT_TRUE(Folder("new").empty());
        const std::vector<std::string> cur = Folder("cur");
        EXPECT_EQ(cur.size(), static_cast<std::size_t>(kMessages));
        for (const std::string& name : cur) EXPECT_TRUE(name.ends_with(":2,S")) << name;
    }

    std::string reference;
};

TEST_F(IngestProcesses, TwoRunsAtOnceEndAsOne) {
    const pid_t first = StartIngest(Database(), Maildir());
    const pid_t second = StartIngest(Database(), Maildir());
    EXPECT_EQ(Wait(first), 0);
    EXPECT_EQ(Wait(second), 0);
    ExpectFinishedAsOneRun();
}

TEST_F(IngestProcesses, RunsKilledAtAnyMomentAreFinishedByTheNext) {
    // Kills land at different points: before the database exists, inside transactions, between
    // a commit and its move. The moments are not asserted, only the end state.
    for (const int delayMs : {0, 2, 5, 10, 20, 40, 80}) {
        const pid_t run = StartIngest(Database(), Maildir());
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(run, SIGKILL);
        Wait(run);
    }
    EXPECT_EQ(Wait(StartIngest(Database(), Maildir())), 0);
    ExpectFinishedAsOneRun();
}

}  // namespace
