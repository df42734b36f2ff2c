// One ingest pass over a real Maildir into a real SQLite file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "collector/Ingest.h"
#include "collector/MailReader.h"
#include "collector/Ranking.h"
#include "collector/ScoreStore.h"
#include "collector/Verification.h"
#include "tests/collector/CollectorFixture.h"
#include "tests/collector/RecordedGame.h"

namespace {

using namespace collector_test;

const std::string kOneGame = "[Wynik_3_5_8_8_1_1]\r\nLiczba=1\r\nWynik_1=312,918\r\n";
const std::string kTwoGames = kOneGame.substr(0, kOneGame.find("Liczba")) +
                              "Liczba=2\r\nWynik_1=312,918\r\nWynik_2=500,12\r\n";

class Ingesting : public MaildirTest {
  protected:
    IngestCounts Run(std::string* printed = nullptr) {
        ScoreStore store(Database().string());
        std::ostringstream report;
        const IngestCounts counts = Ingest(store, Maildir(), report);
        if (printed != nullptr) *printed = report.str();
        return counts;
    }

    std::string Ranking() {
        ScoreStore store(Database().string());
        std::ostringstream out;
        PrintRanking(store.Ranking(true), out);  // these profiles carry no records
        return out.str();
    }
};

void ExpectCounts(const IngestCounts& counts, long messages, long taken, long known,
                  long rejected) {
    EXPECT_EQ(counts.messages, messages);
    EXPECT_EQ(counts.taken, taken);
    EXPECT_EQ(counts.known, known);
    EXPECT_EQ(counts.rejected, rejected);
}

TEST_F(Ingesting, TakesRejectsAndMovesEveryNewMessageToCurAsSeen) {
    Deliver("1.a", ScoreMail("m1@x", "ala@x", Profile("Ala", kOneGame)));
    Deliver("2.b", "From: <b@x>\nSubject: hej\n\nbez załącznika\n");
    std::string printed;
    ExpectCounts(Run(&printed), 2, 1, 0, 1);
    EXPECT_EQ(printed, "new/2.b: brak załącznika WDW.txt\n");
    EXPECT_TRUE(Folder("new").empty());
    EXPECT_EQ(Folder("cur"), (std::vector<std::string>{"1.a:2,S", "2.b:2,S"}));
    EXPECT_EQ(Ranking(),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 312 niezweryfikowany, "
              "gier: 1\n");

    // A second pass reads nothing of cur/, prints no rejection again and changes nothing.
    ExpectCounts(Run(&printed), 0, 0, 0, 0);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(Folder("cur"), (std::vector<std::string>{"1.a:2,S", "2.b:2,S"}));
}

TEST_F(Ingesting, ResendAddsNothingAndALaterProfileOnlyItsNewGames) {
    Deliver("1.a", ScoreMail("m1@x", "ala@x", Profile("Ala", kOneGame)));
    Deliver("2.a", ScoreMail("m2@x", "ala@x", Profile("Ala", kOneGame)));
    Deliver("3.a", ScoreMail("m3@x", "ala@x", Profile("Ala", kTwoGames)));
    ExpectCounts(Run(), 3, 3, 0, 0);
    EXPECT_EQ(Ranking(),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 500 niezweryfikowany, "
              "gier: 2\n");
}

TEST_F(Ingesting, SameMessageIdOrSameBytesIsAlreadyKnown) {
    const std::string withoutId = ScoreMail("", "ala@x", Profile("Ala", kOneGame));
    Deliver("1.a", ScoreMail("m1@x", "ala@x", Profile("Ala", kOneGame)));
    Deliver("2.a", ScoreMail("m1@x", "ala@x", Profile("Ola", kOneGame)));  // same id
    Deliver("3.a", withoutId);
    Deliver("4.a", withoutId);
    ExpectCounts(Run(), 4, 2, 2, 0);
    EXPECT_EQ(Ranking(),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 312 niezweryfikowany, "
              "gier: 1\n");
}

TEST_F(Ingesting, MessagesAlreadyInCurAreReadAndKeepTheirFlags) {
    WriteFile(Maildir() / "cur" / "1.a:2,RS", ScoreMail("m1@x", "ala@x", Profile("Ala", kOneGame)));
    WriteFile(Maildir() / "new" / ".hidden", "not a message");
    ExpectCounts(Run(), 1, 1, 0, 0);
    EXPECT_EQ(Folder("cur"), std::vector<std::string>{"1.a:2,RS"});
    EXPECT_EQ(Folder("new"), std::vector<std::string>{".hidden"});
}

// The state a run leaves when it is killed between its commit and the move out of new/: the next
// run counts the message known and finishes the move. Without the commit, it takes it anew.
TEST_F(Ingesting, NextRunFinishesAMoveThatAKilledRunLeft) {
    Deliver("1.a", ScoreMail("m1@x", "ala@x", Profile("Ala", kOneGame)));
    Run();
    std::filesystem::rename(Maildir() / "cur" / "1.a:2,S", Maildir() / "new" / "1.a");
    ExpectCounts(Run(), 1, 0, 1, 0);
    EXPECT_TRUE(Folder("new").empty());
    EXPECT_EQ(Folder("cur"), std::vector<std::string>{"1.a:2,S"});

    std::filesystem::remove(Database());
    ExpectCounts(Run(), 1, 1, 0, 0);  // read again from cur/ into a new database
    EXPECT_EQ(Ranking(),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 312 niezweryfikowany, "
              "gier: 1\n");
}

// Caught while another run moves it, one message stands in new/ and in cur/; a name that sorts
// between its two names must not make it count twice.
TEST_F(Ingesting, AMessageInBothFoldersCountsOnce) {
    const std::string mail = ScoreMail("m1@x", "ala@x", Profile("Ala", kOneGame));
    Deliver("1.a", mail);
    WriteFile(Maildir() / "cur" / "1.a:2,S", mail);
    Deliver("1.a.b", ScoreMail("m2@x", "ola@x", Profile("Ola", kOneGame)));
    ExpectCounts(Run(), 2, 2, 0, 0);
}

TEST_F(Ingesting, UnusableMaildirOrDatabaseIsAnError) {
    std::filesystem::remove_all(Maildir() / "cur");
    ScoreStore store(Database().string());
    std::ostringstream report;
    EXPECT_THROW(Ingest(store, Maildir(), report), MaildirError);
    EXPECT_THROW(ScoreStore((scratch.path() / "missing" / "db.sqlite").string()), StoreError);
    WriteFile(scratch.path() / "not-a-database", std::string(4096, 'x'));
    EXPECT_THROW(ScoreStore((scratch.path() / "not-a-database").string()), StoreError);
}

TEST_F(Ingesting, OversizedMessageIsRejectedUnread) {
    Deliver("1.big", std::string(kMaxMessageBytes + 1, 'x'));
    std::string printed;
    ExpectCounts(Run(&printed), 1, 0, 0, 1);
    EXPECT_EQ(printed, "new/1.big: wiadomość większa niż 24 MiB\n");
}

// A section of `count` scores on one board; the scores are odd, which no game ends with.
std::string OddScores(int count) {
    std::string section = "[Wynik_3_5_8_8_1_1]\r\nLiczba=" + std::to_string(count) + "\r\n";
    for (int i = 1; i <= count; ++i) {
        section += "Wynik_" + std::to_string(i) + "=" + std::to_string(2 * i + 1) + ",1\r\n";
    }
    return section;
}

// More score sections than a mail may bring, each a custom board of its own.
std::string TooManySections() {
    std::string sections;
    for (int columns = 4; columns <= 100; ++columns) {
        for (int rows = 5; rows <= 7; ++rows) {
            sections += "[Wynik_-1_4_" + std::to_string(columns) + "_" + std::to_string(rows) +
                        "_0_0]\r\nLiczba=1\r\nWynik_1=2,1\r\n";
        }
    }
    return sections;
}

std::string QueryText(const std::filesystem::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return text;
}

std::uintmax_t SizeOnDisk(const std::filesystem::path& database) {
    std::uintmax_t size = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code missing;
        const std::uintmax_t file = std::filesystem::file_size(database.string() + suffix, missing);
        if (!missing) size += file;
    }
    return size;
}

// A Message-ID is as long as its sender likes: the database keeps a key of fixed size for it,
// once, however many scores the mail brings, and still knows the message by it.
TEST_F(Ingesting, ALongMessageIdIsKeptAsAFixedSizeKey) {
    const std::string longId(200'000, 'x');
    std::string scores = "[Wynik_3_5_8_8_1_1]\r\nLiczba=50\r\n";
    for (int i = 1; i <= 50; ++i)
        scores += "Wynik_" + std::to_string(i) + "=312," + std::to_string(i) + "\r\n";
    Deliver("1.a", ScoreMail(longId, "ala@x", Profile("Ala", scores)));
    Deliver("2.a", ScoreMail(longId, "ala@x", Profile("Ala", kTwoGames)));
    ExpectCounts(Run(), 2, 1, 1, 0);
    EXPECT_EQ(QueryText(Database(), "SELECT MAX(length(key)) FROM messages"), "64");
    EXPECT_LT(SizeOnDisk(Database()), longId.size());
}

// A mail may claim thousands of unverified scores: the database keeps a tally per combination of
// the profile, not a row a score, and the ranking still counts every game.
TEST_F(Ingesting, ThousandsOfUnverifiedScoresAddATallyPerCombination) {
    Deliver("0.a", ScoreMail("m0@x", "ola@x", Profile("Ola", kOneGame)));
    ExpectCounts(Run(), 1, 1, 0, 0);
    const auto bytes = [this] {
        return std::stoll(QueryText(Database(),
                                    "SELECT page_count * page_size FROM "
                                    "pragma_page_count(), pragma_page_size()"));
    };
    const long long before = bytes();

    constexpr int kBoards = 150;
    constexpr int kGames = 120;
    std::string scores;
    for (int board = 0; board < kBoards; ++board) {
        scores += "[Wynik_-1_5_" + std::to_string(20 + board % 20) + "_" +
                  std::to_string(20 + board / 20) + "_1_1]\r\nLiczba=" + std::to_string(kGames) +
                  "\r\n";
        for (int i = 1; i <= kGames; ++i) {
            scores += "Wynik_" + std::to_string(i) + "=" + std::to_string(2 * i) + "," +
                      std::to_string(i) + "\r\n";
        }
    }
    const std::string name(100, 'A');
    Deliver("1.h", ScoreMail("m1@x", "ala@x", Profile(name, scores)));
    ExpectCounts(Run(), 1, 1, 0, 0);
    EXPECT_EQ(QueryText(Database(),
                        "SELECT COUNT(*) || ' ' || SUM(games) || ' ' || MAX(best) "
                        "FROM tallies JOIN players ON id = player_id WHERE player = '" +
                            name + "'"),
              std::to_string(kBoards) + " " + std::to_string(kBoards * kGames) + " " +
                  std::to_string(2 * kGames));
    EXPECT_EQ(QueryText(Database(), "SELECT COUNT(*) FROM scores"), "0");
    // A row a score, with the name in each, took 145 bytes: 2.6 MB for this mail.
    EXPECT_LT(bytes() - before, 64 * 1024);
}

struct HostileMail {
    const char* sender;
    const char* player;
    const char* printed;  // what the run says of it
};

// Mails that a cheap look at their sender or name refuses are refused before their scores are
// read, let alone replayed: too many score sections would have been a reason too, and is named
// only for a mail that passes that look.
TEST_F(Ingesting, AMailRefusedForItsSenderOrNameIsRefusedBeforeItsScoresAreRead) {
    Deliver("0.a", ScoreMail("m0@x", "ala@x", Profile("Ala", kOneGame)));
    ExpectCounts(Run(), 1, 1, 0, 0);
    ScoreStore(Database().string()).Remove("Bob");
    const std::vector<HostileMail> mails = {
        {"eve@x", "Ala", "Ala <eve@x>: nazwa gracza należy do innego adresu"},
        {"", "Ola", "Ola: brak adresu nadawcy"},
        {"bob@x", "Bob", "Bob <bob@x>: gracz usunięty z rankingu"},
        {"ola@x", "Ola", "zbyt wiele sekcji wyników"},
    };
    std::string expected;
    for (std::size_t i = 0; i < mails.size(); ++i) {
        const std::string name = std::to_string(i + 1) + ".h";
        Deliver(name, ScoreMail("h" + name, mails[i].sender,
                                Profile(mails[i].player, TooManySections())));
        expected += "new/" + name + ": " + mails[i].printed + "\n";
    }
    std::string printed;
    ExpectCounts(Run(&printed), 4, 0, 0, 4);
    EXPECT_EQ(printed, expected);
}

// cur/ holds what earlier runs handled: a run does not read it again, but a new database reads it
// whole, even over several runs when the first is stopped midway.
TEST_F(Ingesting, OnlyANewDatabaseReadsCurAndReadsItWhole) {
    Deliver("1.a", ScoreMail("m1@x", "ala@x", Profile("Ala", kOneGame)));
    ExpectCounts(Run(), 1, 1, 0, 0);
    // Put there behind the collector's back: no run of this database reads it.
    WriteFile(Maildir() / "cur" / "2.b:2,S", ScoreMail("m2@x", "ola@x", Profile("Ola", kOneGame)));
    WriteFile(Maildir() / "cur" / "3.c:2,S", ScoreMail("m3@x", "ela@x", Profile("Ela", kOneGame)));
    ExpectCounts(Run(), 0, 0, 0, 0);

    std::filesystem::remove(Database());
    {
        ScoreStore store(Database().string());
        std::ostringstream report;
        int asked = 0;
        const IngestCounts stopped = Ingest(store, Maildir(), report, [&] { return ++asked > 1; });
        ExpectCounts(stopped, 1, 1, 0, 0);
        EXPECT_TRUE(stopped.stopped);
        EXPECT_EQ(stopped.waiting, 2);
    }
    ExpectCounts(Run(), 3, 2, 1, 0);
    ExpectCounts(Run(), 0, 0, 0, 0);
    EXPECT_EQ(Ranking(),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n"
              "1. Ala: 312 niezweryfikowany, gier: 1\n1. Ela: 312 niezweryfikowany, gier: 1\n"
              "1. Ola: 312 niezweryfikowany, gier: 1\n");
}

// A mail refused because another address owns its name is remembered: after `allow` the next
// run reads it again from cur/, whatever flags a mail client gave it there, without a resend. One
// deleted from the Maildir meanwhile is looked for once.
TEST_F(Ingesting, AMailRefusedForAnOwnedNameIsTakenOnceTheNameIsAllowed) {
    Deliver("1.a", ScoreMail("m1@x", "ala@x", Profile("Ala", kOneGame)));
    Deliver("2.e", ScoreMail("m2@x", "eve@x", Profile("ALA", kTwoGames)));
    Deliver("3.e", ScoreMail("m3@x", "eve@x", Profile("Ala", kOneGame)));
    std::string printed;
    ExpectCounts(Run(&printed), 3, 1, 0, 2);
    EXPECT_EQ(printed,
              "new/2.e: ALA <eve@x>: nazwa gracza należy do innego adresu\n"
              "new/3.e: Ala <eve@x>: nazwa gracza należy do innego adresu\n");
    std::filesystem::rename(Maildir() / "cur" / "2.e:2,S", Maildir() / "cur" / "2.e:2,RS");
    std::filesystem::remove(Maildir() / "cur" / "3.e:2,S");
    ExpectCounts(Run(), 0, 0, 0, 0);  // nothing opened yet

    ScoreStore(Database().string()).Allow("ala", "EVE@x");
    ExpectCounts(Run(&printed), 1, 1, 0, 0);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(Folder("cur"), (std::vector<std::string>{"1.a:2,S", "2.e:2,RS"}));
    EXPECT_TRUE(ScoreStore(Database().string()).FilesToReadAgain().empty());
    ExpectCounts(Run(), 0, 0, 0, 0);
    EXPECT_EQ(Ranking(),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 500 niezweryfikowany, "
              "gier: 2\n");
}

// A run stopped before a message (its deadline, a signal) leaves it and those after it in new/,
// in order, for the next run; what it did is committed and moved.
TEST_F(Ingesting, AStoppedRunLeavesTheRestForTheNext) {
    for (const char* name : {"1.a", "2.b", "3.c"}) {
        Deliver(name, ScoreMail(std::string("m") + name, "ala@x", Profile("Ala", kOneGame)));
    }
    ScoreStore store(Database().string());
    std::ostringstream report;
    const IngestCounts none = Ingest(store, Maildir(), report, [] { return true; });
    ExpectCounts(none, 0, 0, 0, 0);
    EXPECT_EQ(none.waiting, 3);
    int asked = 0;
    const IngestCounts one = Ingest(store, Maildir(), report, [&] { return ++asked > 1; });
    ExpectCounts(one, 1, 1, 0, 0);
    EXPECT_EQ(one.waiting, 2);
    EXPECT_EQ(Folder("new"), (std::vector<std::string>{"2.b", "3.c"}));
    // The database is new, and cur/ not yet read whole: the message taken is read again, known.
    ExpectCounts(Ingest(store, Maildir(), report), 3, 2, 1, 0);
    EXPECT_TRUE(Folder("new").empty());
    EXPECT_EQ(report.str(), "");
}

// Records no game could have made, as long as `work` cells × moves of replay, on the largest
// board: the replay refuses each at its first character, but the budget counts their length.
std::string HeavyRecords(int64_t work) {
    const std::string record = "1:" + std::string(29'999, 'A');
    const int64_t cost = ReplayCost({{-1, 3, 100, 100, 0, 0}, 1, 2, 0, record});
    const int64_t count = (work + cost - 1) / cost;
    std::string section = "[Wynik_-1_3_100_100_0_0]\r\nLiczba=" + std::to_string(count) + "\r\n";
    for (int64_t n = 1; n <= count; ++n) {
        section += "Wynik_" + std::to_string(n) + "=2,0\r\nZapis_" + std::to_string(n) + "=" +
                   record + "\r\n";
    }
    return section;
}

// One sender's mails full of long records share a budget per run: past it they wait, in order,
// while another sender's mail after them goes ahead; the next run takes them.
TEST_F(Ingesting, ASendersMessagesShareAReplayBudgetPerRun) {
    const std::string heavy = HeavyRecords(kReplayUnitsPerSender / 2);
    Deliver("1.a", ScoreMail("m1@x", "ala@x", Profile("Ala", heavy)));
    Deliver("2.a", ScoreMail("m2@x", "ALA@x", Profile("Ala", heavy)));
    Deliver("3.a", ScoreMail("m3@x", "ala@x", Profile("Ala", heavy)));
    Deliver("4.a", ScoreMail("m4@x", "ala@x", Profile("Ala", kOneGame)));
    Deliver("5.b", ScoreMail("m5@x", "ola@x", Profile("Ola", heavy)));
    const IngestCounts first = Run();
    ExpectCounts(first, 3, 3, 0, 0);
    EXPECT_EQ(first.waiting, 2);
    EXPECT_FALSE(first.stopped);
    EXPECT_EQ(Folder("new"), (std::vector<std::string>{"3.a", "4.a"}));

    const IngestCounts second = Run();
    ExpectCounts(second, 2, 2, 0, 0);
    EXPECT_EQ(second.waiting, 0);
    EXPECT_TRUE(Folder("new").empty());
}

// A file begun twice without being finished, here by a child that the file size limit kills in
// the middle of the message's transaction, is set aside the third time, with one line, and the
// queue goes on; put back into new/, it is tried afresh.
TEST_F(Ingesting, AMessageBegunTwiceWithoutEndIsSetAside) {
    // Scores of 200 custom boards under the longest name: a tally each, too many to fit.
    std::string scores;
    for (int board = 0; board < 200; ++board) {
        scores += "[Wynik_-1_5_" + std::to_string(20 + board % 20) + "_" +
                  std::to_string(20 + board / 20) + "_1_1]\r\nLiczba=25\r\n";
        for (int i = 1; i <= 25; ++i) {
            scores += "Wynik_" + std::to_string(i) + "=312," + std::to_string(i) + "\r\n";
        }
    }
    Deliver("1.big", ScoreMail("m1@x", "ala@x", Profile(std::string(100, 'A'), scores)));
    Deliver("2.a", ScoreMail("m2@x", "ola@x", Profile("Ola", kOneGame)));

    for (int attempt = 0; attempt < 2; ++attempt) {
        const pid_t child = fork();
        if (child == 0) {
            ScoreStore store(Database().string());
            // A few pages more than the log has: the start's commit fits, the 200 tallies do
            // not, and the kernel ends the process as it writes them, before their commit.
            const rlim_t bytes =
                std::filesystem::file_size(Database().string() + "-wal") + 16 * rlim_t{1024};
            const rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::ostringstream report;
            Ingest(store, Maildir(), report);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished the message";
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    }
    EXPECT_EQ(Folder("new"), (std::vector<std::string>{"1.big", "2.a"}));

    std::string printed;
    const IngestCounts third = Run(&printed);
    ExpectCounts(third, 1, 1, 0, 0);
    EXPECT_EQ(third.setAside, 1);
    EXPECT_TRUE(third.NeedsOperator());
    EXPECT_EQ(printed, "new/1.big: nie dokończono dwa razy, odłożona do .Odlozone/new/1.big\n");
    EXPECT_TRUE(Folder("new").empty());
    EXPECT_TRUE(std::filesystem::exists(Maildir() / ".Odlozone" / "new" / "1.big"));
    ExpectCounts(Run(), 0, 0, 0, 0);

    std::filesystem::rename(Maildir() / ".Odlozone" / "new" / "1.big", Maildir() / "new" / "1.big");
    const IngestCounts putBack = Run();
    ExpectCounts(putBack, 1, 1, 0, 0);
    EXPECT_EQ(putBack.setAside, 0);
}

TEST_F(Ingesting, TheReportIsBoundedPerMessageAndPerRun) {
    const int entries = static_cast<int>(kMaxEntryLinesPerMessage) + 5;
    const long linesPerMessage = kMaxEntryLinesPerMessage + 1;
    const long messages = kMaxReportLines / linesPerMessage + 2;
    for (long i = 0; i < messages; ++i) {
        const std::string id = std::to_string(100 + i);
        Deliver(id + ".m",
                ScoreMail("m" + id, "p" + id + "@x", Profile("P" + id, OddScores(entries))));
    }
    std::string printed;
    ExpectCounts(Run(&printed), messages, messages, 0, 0);

    std::vector<std::string> lines;
    std::istringstream stream(printed);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kMaxReportLines) + 1);
    for (std::size_t i = 0; i < kMaxEntryLinesPerMessage; ++i) {
        EXPECT_TRUE(lines[i].starts_with("new/100.m: P100: ")) << lines[i];
        EXPECT_TRUE(lines[i].ends_with(": wynik nieparzysty")) << lines[i];
    }
    EXPECT_EQ(lines[kMaxEntryLinesPerMessage], "new/100.m: pominięto dalsze wiersze o wpisach: 5");
    EXPECT_TRUE(lines[kMaxEntryLinesPerMessage + 1].starts_with("new/101.m: P101: "));
    EXPECT_EQ(lines.back(), "raport skrócony, pominięto dalsze wiersze: " +
                                std::to_string(messages * linesPerMessage - kMaxReportLines));
}

// Custom settings, 4 colours on 10 x 8, no refill, shifting on; two games played on them.
const Combination kCustom{-1, 4, 10, 8, 0, 1};
const std::string kCustomSection = "Wynik_-1_4_10_8_0_1";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string ValueOf(const std::string& profile, const std::string& key) {
    const std::size_t start = profile.find("\r\n" + key + "=") + key.size() + 3;
    return profile.substr(start, profile.find("\r\n", start) - start);
}

std::string Named(const std::string& profile, const std::string& name) {
    return Replaced(profile, "Gracz=" + ValueOf(profile, "Gracz"), "Gracz=" + name);
}

// The first game once more as a third entry of the same mail.
std::string FirstGameTwice(const std::string& profile) {
    return Replaced(profile, "Liczba=2\r\n",
                    "Liczba=3\r\nWynik_3=" + ValueOf(profile, "Wynik_1") +
                        "\r\nZapis_3=" + ValueOf(profile, "Zapis_1") + "\r\n");
}

// The first game as entry 9, as a later profile may number it.
std::string FirstGameRenumbered(const std::string& profile) {
    return Replaced(Replaced(Replaced(profile, "Liczba=2", "Liczba=9"), "Wynik_1=", "Wynik_9="),
                    "Zapis_1=", "Zapis_9=");
}

// Two games of Ala's and one of Ola's, each profile with its own key.
const std::string& AlaPlayed() {
    static const std::string profile = RecordedProfile(kCustom, 2026, 2);
    return profile;
}
const std::string& OlaPlayed() {
    static const std::string profile = Named(RecordedProfile(kCustom, 7), "Ola");
    return profile;
}

// The report's line on a mail refused under `name` from `sender`.
std::string Refused(const std::string& name, const std::string& sender, const std::string& why) {
    return name + " <" + sender + ">: " + why;
}

std::string Copied(const std::string& name, const std::string& sender) {
    return Refused(name, sender, kCustomSection + "/Wynik_1: kopia gry gracza Ala");
}

std::string OtherKey(const std::string& name, const std::string& sender) {
    return Refused(name, sender, "nazwa gracza należy do innego klucza");
}

// A name belongs to the key that first brought it, from any address; a verified game to the
// player who first sent it, counted once however often it comes. The mails go through ingest one
// by one; the operator's removal comes between them.
TEST_F(Ingesting, ANameBelongsToItsKeyAndAGameToItsFirstSender) {
    ASSERT_NE(AlaPlayed().find("\r\nKlucz="), std::string::npos);
    struct Step {
        const char* what;
        std::string sender;
        std::string profile;  // "" for the operator's removal of Ala
        std::string printed;  // the report's line, "" when the mail is taken
    };
    const std::vector<Step> steps = {
        {"the player's first mail gives the name to its key", "ala@x", AlaPlayed(), ""},
        {"the same profile again", "ala@x", AlaPlayed(), ""},
        {"the key from a new address, a game twice in one mail", "ala@nowy",
         FirstGameTwice(AlaPlayed()), ""},
        {"a game as another entry in a later mail", "ala@nowy", FirstGameRenumbered(AlaPlayed()),
         ""},
        {"a stolen profile, key and all, is the player's own", "eve@x", AlaPlayed(), ""},
        {"stolen records without the key", "eve@x", WithoutKey(AlaPlayed()),
         OtherKey("Ala", "eve@x")},
        {"a forged From without the key", "ala@x", WithoutKey(AlaPlayed()),
         OtherKey("Ala", "ala@x")},
        {"stolen records under another name", "eve@x", Named(WithoutKey(AlaPlayed()), "Eve"),
         Copied("Eve", "eve@x")},
        {"a stolen profile under another name", "eve@x", Named(AlaPlayed(), "Eve"),
         Copied("Eve", "eve@x")},
        {"an older version's profile keeps the address rule", "ola@x", WithoutKey(OlaPlayed()), ""},
        {"from another address", "eve@x", WithoutKey(OlaPlayed()),
         Refused("Ola", "eve@x", "nazwa gracza należy do innego adresu")},
        {"with a key, from another address", "eve@x", Named(AlaPlayed(), "Ola"),
         Refused("Ola", "eve@x", "nazwa gracza należy do innego adresu")},
        {"upgraded, from the owner's address: the key claims the name", "ola@x", OlaPlayed(), ""},
        {"then the owner's address without the key", "ola@x", WithoutKey(OlaPlayed()),
         OtherKey("Ola", "ola@x")},
        {"the key from yet another address", "ola@nowy", OlaPlayed(), ""},
        {"the operator removes Ala", "", "", ""},
        {"the removed key under a new name", "nowa@x", Named(AlaPlayed(), "Ala2"),
         Refused("Ala2", "nowa@x", "gracz usunięty z rankingu")},
        {"a removed player's address under a new name, without a key", "ala@nowy",
         Named(WithoutKey(OlaPlayed()), "Zed"),
         Refused("Zed", "ala@nowy", "adres nadawcy usunięty z rankingu")},
    };
    int delivered = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.profile.empty()) {
            ScoreStore(Database().string()).Remove("Ala");
            continue;
        }
        const std::string file = std::to_string(++delivered) + ".k";
        Deliver(file, ScoreMail("k" + file, step.sender, step.profile));
        std::string printed;
        Run(&printed);
        EXPECT_EQ(printed, step.printed.empty() ? "" : "new/" + file + ": " + step.printed + "\n");
        if (step.profile == OlaPlayed() && step.sender == "ola@nowy") {
            // Before the removal: Ala's two games once each, Ola's one.
            EXPECT_EQ(QueryText(Database(),
                                "SELECT group_concat(player || ':' || n) FROM (SELECT player, "
                                "COUNT(*) AS n FROM scores GROUP BY player ORDER BY player)"),
                      "Ala:2,Ola:1");
        }
    }
    // Each game kept once with what replays it: the deal state and the record as played.
    const std::string record = ValueOf(OlaPlayed(), "Zapis_1");
    EXPECT_EQ(QueryText(Database(), "SELECT group_concat(state || ' ' || record) FROM games"),
              record.substr(0, record.find(':')) + " " + record);
    EXPECT_EQ(QueryText(Database(), "SELECT COUNT(*) FROM scores"), "1");
    // Neither key is anywhere in the database's files.
    const std::string stored = ReadFile(Database()) + ReadFile(Database().string() + "-wal");
    for (const std::string& profile : {AlaPlayed(), OlaPlayed()}) {
        EXPECT_EQ(stored.find(ValueOf(profile, "Klucz")), std::string::npos);
    }
}

}  // namespace
