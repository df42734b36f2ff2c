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
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/collector/CollectorFixture.h"

namespace {

using namespace collector_test;
namespace fs = std::filesystem;

constexpr int kMessages = 300;

// An ingest run writing its report to `out`, or to nowhere.
pid_t StartIngest(const fs::path& database, const fs::path& maildir, int out = -1) {
    const std::string binary = COLLECTOR_BINARY, db = database.string(), dir = maildir.string();
    std::vector<char*> argv = {const_cast<char*>(binary.c_str()), const_cast<char*>("ingest"),
                               const_cast<char*>(db.c_str()), const_cast<char*>(dir.c_str()),
                               nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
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
        // Two kills may land on one message, which the next run then sets aside; put back, as
        // the operator would, it is taken as any other.
        const fs::path setAside = Maildir() / ".Odlozone" / "new";
        if (fs::exists(setAside)) {
            for (const auto& entry : fs::directory_iterator(setAside)) {
                fs::rename(entry.path(), Maildir() / "new" / entry.path().filename());
            }
            EXPECT_EQ(Wait(StartIngest(Database(), Maildir())), 0);
        }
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
    const int status = Wait(StartIngest(Database(), Maildir()));
    EXPECT_TRUE(WIFEXITED(status));
    // 3 when a message was set aside.
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3) << status;
    ExpectFinishedAsOneRun();
}

using StoppedIngest = MaildirTest;

// Everything a pipe holds until it is closed.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// The totals a run prints last, and the line before it.
struct Ending {
    std::string why;
    long messages = -1, rejected = -1, waiting = -1;
};

Ending EndingOf(const std::string& report) {
    std::vector<std::string> lines;
    std::istringstream stream(report);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    Ending ending;
    if (lines.size() < 2) return ending;
    ending.why = lines[lines.size() - 2];
    std::sscanf(lines.back().c_str(),
                "wiadomości: %ld, przyjęte: 0, już znane: 0, odrzucone: %ld, pominięte: 0, "
                "odłożone: 0, czekają: %ld",
                &ending.messages, &ending.rejected, &ending.waiting);
    return ending;
}

// SIGTERM ends a run after the message in hand: what it did is committed and moved, it says why
// it ended and prints its totals, and the next run takes the rest. The run's report goes to the
// smallest pipe, which this test stops reading: the run waits on it long before its last message,
// so the signal always finds it midway.
TEST_F(StoppedIngest, SigtermEndsTheRunAfterTheMessageInHandWithItsTotals) {
    constexpr long kMails = 600;
    // A database that has read cur/ already, as the service's is: the next run reads new/ only.
    ASSERT_EQ(Wait(StartIngest(Database(), Maildir())), 0);
    for (long i = 0; i < kMails; ++i) {
        Deliver(std::to_string(1000 + i) + ".host", "From: <z@x>\n\nbez wyników\n");
    }
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    fcntl(out[1], F_SETPIPE_SZ, 4096);
    const pid_t run = StartIngest(Database(), Maildir(), out[1]);
    close(out[1]);
    char first = 0;
    // Its first lines: the run is past its start, where it learns to stop on the signal.
    ASSERT_EQ(read(out[0], &first, 1), 1);
    kill(run, SIGTERM);
    const std::string report = first + ReadAll(out[0]);
    close(out[0]);
    const int status = Wait(run);
    ASSERT_TRUE(WIFEXITED(status)) << report;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const Ending stopped = EndingOf(report);
    EXPECT_EQ(stopped.why, "przerwano sygnałem, reszta w następnym przebiegu");
    EXPECT_EQ(stopped.rejected, stopped.messages);
    EXPECT_GT(stopped.waiting, 0);
    EXPECT_EQ(stopped.messages + stopped.waiting, kMails);
    EXPECT_EQ(static_cast<long>(Folder("new").size()), stopped.waiting);

    const CollectorRun rest =
        RunCollector({"ingest", Database().string(), Maildir().string()}, scratch.path());
    EXPECT_EQ(rest.status, 0) << rest.err;
    const Ending finished = EndingOf("\n" + rest.out);
    EXPECT_EQ(finished.messages, stopped.waiting);
    EXPECT_EQ(finished.waiting, 0);
    EXPECT_TRUE(Folder("new").empty());
    EXPECT_EQ(static_cast<long>(Folder("cur").size()), kMails);
}

// A run's own deadline ends it the same way; past it, no message is begun.
TEST_F(StoppedIngest, TheDeadlineEndsTheRunTheSameWay) {
    Deliver("1.a", "From: <z@x>\n\nbez wyników\n");
    Deliver("2.b", "From: <z@x>\n\nbez wyników\n");
    const std::string db = Database().string(), maildir = Maildir().string();
    const CollectorRun ended =
        RunCollector({"ingest", db, maildir, "--deadline", "0"}, scratch.path());
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_EQ(ended.out,
              "koniec czasu przebiegu, reszta w następnym przebiegu\n"
              "wiadomości: 0, przyjęte: 0, już znane: 0, odrzucone: 0, pominięte: 0, odłożone: 0, "
              "czekają: 2\n");
    EXPECT_EQ(Folder("new"), (std::vector<std::string>{"1.a", "2.b"}));
    for (const char* wrong : {"-1", "", "8m", "99999999999"}) {
        SCOPED_TRACE(wrong);
        const CollectorRun refused =
            RunCollector({"ingest", db, maildir, "--deadline", wrong}, scratch.path());
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
    }
    const CollectorRun whole =
        RunCollector({"ingest", db, maildir, "--deadline", "600"}, scratch.path());
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_TRUE(Folder("new").empty());
}

}  // namespace
