// The database as an operator meets it through the real program: missing, not readable, read
// only, damaged, on a full disk.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "collector/ScoreStore.h"
#include "game/Random.h"
#include "tests/collector/CollectorFixture.h"
#include "tests/common/UmaskGuard.h"

namespace {

using namespace collector_test;
namespace fs = std::filesystem;

const std::string kOneGame = "[Wynik_3_5_8_8_1_1]\r\nLiczba=1\r\nWynik_1=312,918\r\n";
constexpr uid_t kNobody = 65534;
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// The real program as another user, as an operator's shell or a service starts it: nothing is
// handed over to that user first.
CollectorRun RunCollectorAsNobody(const std::vector<std::string>& args, const fs::path& home) {
    std::vector<std::string> command = {kSetpriv, "--reuid=" + std::to_string(kNobody),
                                        "--regid=" + std::to_string(kNobody), "--clear-groups",
                                        COLLECTOR_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    return RunProgram(command, home, false);
}

std::string UserName(uid_t uid) {
    const passwd* user = getpwuid(uid);
    return user != nullptr ? user->pw_name : std::to_string(uid);
}

mode_t Mode(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(stat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
}

// The synopsis as the manual page shows it. Only the requests it uses: .B and .I set their
// words apart, .RB and .IR join theirs, a line break is .br and filled lines join with a space.
std::string ManualSynopsis() {
    std::ifstream in(COLLECTOR_MANUAL);
    std::string synopsis;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(".SH")) {
            inside = line == ".SH SYNOPSIS";
        } else if (inside && line == ".br") {
            synopsis += '\n';
        } else if (inside) {
            const bool joined = line.starts_with(".RB") || line.starts_with(".IR");
            if (!synopsis.empty() && synopsis.back() != '\n') synopsis += ' ';
            std::istringstream words(line.substr(line.find(' ') + 1));
            bool first = true;
            for (std::string word; words >> word; first = false) {
                if (!first && !joined) synopsis += ' ';
                for (const char c : word) {
                    if (c != '\\') synopsis += c;
                }
            }
        }
    }
    return synopsis + '\n';
}

class DatabaseFiles : public MaildirTest {
  protected:
    fs::path Web() const { return scratch.path() / "web"; }

    // A database with one player, and a published index that must survive a failed run.
    void SetUp() override {
        MaildirTest::SetUp();
        fs::create_directory(Database().parent_path());
        Deliver("1.a", ScoreMail("m1@x", "ala@x", Profile("Ala", kOneGame)));
        ASSERT_EQ(RunCollector({"ingest", Database().string(), Maildir().string()}, scratch.path())
                      .status,
                  0);
        fs::create_directories(Web());
        WriteFile(Web() / "index.html", "opublikowane wcześniej");
    }

    void ExpectPublishedUntouched() {
        EXPECT_EQ(ReadFile(Web() / "index.html"), "opublikowane wcześniej");
        EXPECT_EQ(std::distance(fs::directory_iterator(Web()), fs::directory_iterator()), 1);
    }

    fs::path Database() const { return scratch.path() / "db" / "wyniki.sqlite"; }
};

TEST_F(DatabaseFiles, RankingOfAMissingOrUnreadableDatabaseIsAnErrorAndPublishesNothing) {
    struct Case {
        const char* name;
        fs::path database;
        std::function<void()> prepare;
        std::string reason;
    };
    const fs::path missing = scratch.path() / "wynki.sqlite";  // mistyped
    const fs::path junk = scratch.path() / "junk.sqlite";
    const std::vector<Case> cases = {
        {"missing", missing, [] {}, "No such file or directory"},
        {"no read permission", Database(), [&] { fs::permissions(Database(), fs::perms::none); },
         "Permission denied"},
        {"not a database", junk, [&] { WriteFile(junk, std::string(4096, 'x')); },
         "file is not a database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const CollectorRun run = RunCollector(
            {"ranking", c.database.string(), "--html", Web().string()}, scratch.path(), true);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "zambrola-collector: baza danych " + c.database.string() + ": " +
                               c.reason + "\n");
        EXPECT_EQ(run.out, "");
        ExpectPublishedUntouched();
    }
    EXPECT_FALSE(fs::exists(missing));
}

// A user who may only read the database can read the ranking, writing nothing beside it.
TEST_F(DatabaseFiles, RankingReadsADatabaseItCannotWrite) {
    fs::permissions(Database(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(Database().parent_path(),
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_exec);
    const CollectorRun run =
        RunCollector({"ranking", Database().string(), "--all"}, scratch.path(), true);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 312 niezweryfikowany, "
              "gier: 1\n");
    EXPECT_EQ(
        std::distance(fs::directory_iterator(Database().parent_path()), fs::directory_iterator()),
        1);
    fs::permissions(Database().parent_path(), fs::perms::owner_all);
}

TEST_F(DatabaseFiles, IngestRefusesADamagedDatabaseAndMovesNothing) {
    // Page 3, a table's root, overwritten.
    {
        std::fstream file(Database(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(std::streamoff{2} * 4096);
        file.write(std::string(64, '\xff').data(), 64);
    }
    const std::string damaged = ReadFile(Database());
    Deliver("2.b", ScoreMail("m2@x", "ola@x", Profile("Ola", kOneGame)));

    const CollectorRun run =
        RunCollector({"ingest", Database().string(), Maildir().string()}, scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("zambrola-collector: baza danych " + Database().string() +
                                    ": plik uszkodzony, nie zapisano niczego ("))
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Folder("new"), std::vector<std::string>{"2.b"});
    EXPECT_EQ(ReadFile(Database()), damaged);
}

TEST_F(DatabaseFiles, IngestIntoAFolderThatIsNotThereNamesThePath) {
    const fs::path nowhere = scratch.path() / "brak" / "wyniki.sqlite";
    const CollectorRun run =
        RunCollector({"ingest", nowhere.string(), Maildir().string()}, scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zambrola-collector: baza danych " + nowhere.string() +
                           ": No such file or directory\n");
}

// A mistyped path makes no new, empty database that reports success: only ingest creates one.
TEST_F(DatabaseFiles, OnlyIngestCreatesADatabase) {
    const fs::path mistyped = scratch.path() / "db" / "wynki.sqlite";
    const std::vector<std::vector<std::string>> commands = {
        {"remove", mistyped.string(), "Ala"},
        {"allow", mistyped.string(), "Ala", "ala@y"},
        {"ranking", mistyped.string()},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        const CollectorRun run = RunCollector(command, scratch.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "zambrola-collector: baza danych " + mistyped.string() +
                               ": No such file or directory\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(mistyped));
    }
    EXPECT_EQ(RunCollector({"ranking", Database().string(), "--all"}, scratch.path()).out,
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 312 niezweryfikowany, "
              "gier: 1\n");

    const CollectorRun ingest =
        RunCollector({"ingest", mistyped.string(), Maildir().string()}, scratch.path());
    EXPECT_EQ(ingest.status, 0) << ingest.err;
    EXPECT_TRUE(fs::exists(mistyped));
}

// A first ingest by hand as root leaves files the service's user cannot write. SQLite would
// open them read-only and fail only when a new mail comes; the run stops at once instead, with
// nothing new, naming the file, its owner and who runs, and writes and moves nothing.
TEST_F(DatabaseFiles, AUserWhoCannotWriteTheDatabaseIsStoppedAtOnce) {
    if (getuid() != 0 || !fs::exists(kSetpriv)) {
        GTEST_SKIP() << "files of another user and a run as a second user need root and setpriv";
    }
    const fs::path folder = Database().parent_path();
    const fs::path log = Database().string() + "-wal";
    fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::others_exec);
    for (const auto& entry : fs::recursive_directory_iterator(Maildir())) {
        ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(chown(Maildir().c_str(), kNobody, kNobody), 0);
    const auto own = [](const fs::path& file, uid_t user) {
        ASSERT_EQ(chown(file.c_str(), user, user), 0) << file;
    };
    struct Case {
        const char* name;
        std::function<void()> prepare;
        fs::path named;
    };
    const std::vector<Case> cases = {
        {"database of root's ingest", [&] { own(folder, kNobody); }, Database()},
        {"log left by root's run",
         [&] {
             own(Database(), kNobody);
             WriteFile(log, "");
             fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write);
         },
         log},
        {"folder of root", [&] { fs::remove(log), own(folder, 0); }, folder},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"ingest", Database().string(), Maildir().string()},
        {"allow", Database().string(), "Ala", "ala@y"},
        {"remove", Database().string(), "Ala"},
    };
    for (const Case& c : cases) {
        c.prepare();
        const std::string stored = ReadFile(Database());
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(std::string(c.name) + ", " + command[0]);
            const CollectorRun run = RunCollectorAsNobody(command, scratch.path());
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "zambrola-collector: baza danych " + Database().string() +
                                   ": nie można zapisać " + c.named.string() +
                                   ": Permission denied (właściciel: root, program działa jako: " +
                                   UserName(kNobody) + "), nie zmieniono niczego\n");
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(ReadFile(Database()), stored);
        }
    }
    EXPECT_EQ(Folder("cur").size(), 1u);

    // Handed to the service's user, the same runs go through.
    own(folder, kNobody);
    const CollectorRun ingest = RunCollectorAsNobody(commands[0], scratch.path());
    EXPECT_EQ(ingest.status, 0) << ingest.err;
    EXPECT_EQ(ingest.out,
              "wiadomości: 0, przyjęte: 0, już znane: 0, odrzucone: 0, pominięte: 0, odłożone: 0, "
              "czekają: 0\n");
}

// Players' addresses are in the database: it and the files beside it are its owner's alone,
// whatever the umask, and a database an earlier version left readable to all becomes private.
TEST_F(DatabaseFiles, TheDatabaseAndTheFilesBesideItArePrivate) {
    const UmaskGuard everyoneMayRead(0);
    const fs::path fresh = scratch.path() / "db" / "nowa.sqlite";
    ASSERT_EQ(RunCollector({"ingest", fresh.string(), Maildir().string()}, scratch.path()).status,
              0);
    EXPECT_EQ(Mode(fresh), 0600u);

    // The earlier version's files, kept open by a reader so that the log and the shared memory
    // file stay beside the database.
    fs::permissions(Database(), fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::others_read);
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(Database().c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM files", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const std::vector<fs::path> files = {Database(), Database().string() + "-wal",
                                         Database().string() + "-shm"};
    for (const fs::path& file : files) ASSERT_EQ(Mode(file), 0644u) << file;

    Deliver("2.b", ScoreMail("m2@x", "ola@x", Profile("Ola", kOneGame)));
    const CollectorRun run =
        RunCollector({"ingest", Database().string(), Maildir().string()}, scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    for (const fs::path& file : files) EXPECT_EQ(Mode(file), 0600u) << file;
    sqlite3_close(reader);
}

// The service's umask keeps what it makes private; the pages and the folders made for them are
// still for the web server to read.
TEST_F(DatabaseFiles, PagesAreForEveryoneToReadUnderAPrivateUmask) {
    const UmaskGuard serviceUmask(077);
    const fs::path site = scratch.path() / "www" / "zambrola";
    const CollectorRun run = RunCollector(
        {"ranking", Database().string(), "--all", "--html", site.string()}, scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Mode(site.parent_path()), 0755u);
    EXPECT_EQ(Mode(site), 0755u);
    for (const auto& page : fs::directory_iterator(site)) EXPECT_EQ(Mode(page), 0644u) << page;
    EXPECT_TRUE(fs::exists(site / "index.html"));
}

// Every message that left new/ is in the database; the rest waits in new/ for the next run,
// which, with room again, ends as if the disk had never filled.
TEST_F(DatabaseFiles, AFullDiskStopsTheRunWithoutLosingAMessage) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)) {
        GTEST_SKIP() << "a small file system of its own needs a mount namespace (root)";
    }
    const fs::path disk = scratch.path() / "disk";
    fs::create_directory(disk);
    ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k"), 0);
    const fs::path database = disk / "wyniki.sqlite";
    for (int i = 2; i < 200; ++i) {
        Deliver(std::to_string(i) + ".a",
                ScoreMail("m" + std::to_string(i) + "@x", "p@x",
                          Profile("Gracz " + std::to_string(i), kOneGame)));
    }
    const CollectorRun full =
        RunCollector({"ingest", database.string(), Maildir().string()}, scratch.path());
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "zambrola-collector: baza danych " + database.string() +
                            ": database or disk is full\n");
    EXPECT_FALSE(Folder("new").empty());

    const CollectorRun pages = RunCollector(
        {"ranking", database.string(), "--html", (disk / "web").string()}, scratch.path());
    EXPECT_EQ(pages.status, 1);
    EXPECT_NE(pages.err.find(": No space left on device"), std::string::npos) << pages.err;
    for (const auto& entry : fs::recursive_directory_iterator(disk)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".zambrola-")) << entry.path();
    }

    ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT, "size=16m"), 0);
    const CollectorRun rest =
        RunCollector({"ingest", database.string(), Maildir().string()}, scratch.path());
    EXPECT_EQ(rest.status, 0) << rest.err;
    EXPECT_TRUE(Folder("new").empty());
    EXPECT_EQ(Folder("cur").size(), 199u);
    const CollectorRun ranking =
        RunCollector({"ranking", database.string(), "--all"}, scratch.path());
    for (int i = 2; i < 200; ++i) {
        EXPECT_NE(ranking.out.find(". Gracz " + std::to_string(i) + ": 312 niezweryfikowany"),
                  std::string::npos)
            << i;
    }
    umount2(disk.c_str(), MNT_DETACH);
}

// A database the previous version wrote: no arrival times, no owners of names, no verified
// scores. It is read as it is; its scores, never replayed, show only with --all.
TEST_F(DatabaseFiles, ADatabaseOfThePreviousVersionIsReadAndThenBroughtUpToDate) {
    const fs::path old = scratch.path() / "old.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(old.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db,
                     (std::string("CREATE TABLE files(name TEXT PRIMARY KEY, rejection TEXT) "
                                  "WITHOUT ROWID;"
                                  "CREATE TABLE messages(key TEXT PRIMARY KEY, sender TEXT NOT "
                                  "NULL, player TEXT NOT NULL) WITHOUT ROWID;") +
                      kScoresTableBeforeArrivalTimes +
                      "INSERT INTO files VALUES('0.old', NULL);"
                      "INSERT INTO messages VALUES('id:old@x', 'Ala@X', 'Ala');"
                      "INSERT INTO scores VALUES('Ala', 3, 5, 8, 8, 1, 1, 1, 200, 7, "
                      "'id:old@x');")
                         .c_str(),
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(RunCollector({"ranking", old.string()}, scratch.path()).out, "");
    EXPECT_EQ(RunCollector({"ranking", old.string(), "--all"}, scratch.path()).out,
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 200 niezweryfikowany, "
              "gier: 1\n");
    const CollectorRun pages =
        RunCollector({"ranking", old.string(), "--html", Web().string(), "--all"}, scratch.path());
    EXPECT_EQ(pages.status, 0) << pages.err;

    // The name belongs to the address its mail came from: the mail in cur/ from that address
    // counts, the new one from another address does not.
    Deliver("2.b", ScoreMail("m2@x", "eve@x", Profile("Ala", kOneGame)));
    // The message known before the upgrade is still known by its Message-ID: its 900 stays out.
    Deliver("3.c",
            ScoreMail("old@x", "ala@x",
                      Profile("Ala", "[Wynik_3_5_8_8_1_1]\r\nLiczba=1\r\nWynik_1=900,1\r\n")));
    const CollectorRun ingest =
        RunCollector({"ingest", old.string(), Maildir().string()}, scratch.path());
    EXPECT_EQ(ingest.status, 0) << ingest.err;
    EXPECT_NE(ingest.out.find("new/2.b: Ala <eve@x>: nazwa gracza należy do innego adresu\n"),
              std::string::npos)
        << ingest.out;
    EXPECT_EQ(RunCollector({"ranking", old.string(), "--all"}, scratch.path()).out,
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 312 niezweryfikowany, "
              "gier: 2\n");
    ASSERT_EQ(sqlite3_open(old.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "SELECT first_seen, verified FROM scores", nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The days' numbers as stored, "date|deal|drawn_at" a line, the oldest first.
std::string StoredDays(const fs::path& database) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT date, deal, drawn_at FROM days ORDER BY date", -1,
                                 &select, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    std::string days;
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int column = 0; column < 3; ++column) {
            days += reinterpret_cast<const char*>(sqlite3_column_text(select, column));
            days += column < 2 ? '|' : '\n';
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return days;
}

// The first ingest of the day drew its number; later runs keep it, and the index publishes it.
TEST_F(DatabaseFiles, TheDaysNumberIsDrawnOnceAndKeptByLaterRuns) {
    const std::string drawn = StoredDays(Database());
    ASSERT_EQ(std::count(drawn.begin(), drawn.end(), '\n'), 1) << drawn;
    ASSERT_EQ(
        RunCollector({"ingest", Database().string(), Maildir().string()}, scratch.path()).status,
        0);
    EXPECT_EQ(StoredDays(Database()), drawn);
    const CollectorRun pages =
        RunCollector({"ranking", Database().string(), "--html", Web().string()}, scratch.path());
    ASSERT_EQ(pages.status, 0) << pages.err;
    const std::size_t dealAt = drawn.find('|') + 1;
    const std::string deal = drawn.substr(dealAt, drawn.find('|', dealAt) - dealAt);
    EXPECT_NE(ReadFile(Web() / "index.html")
                  .find("<data class=\"partia-dnia\" value=\"" + deal + "\">" + deal + "</data>"),
              std::string::npos);
    EXPECT_EQ(StoredDays(Database()), drawn);  // publishing draws nothing
}

// Whenever in the UTC day it is asked for, and by whichever run, a day has one number; the next
// day has its own.
TEST_F(DatabaseFiles, EachUtcDayHasOneNumberThatSurvivesTheRun) {
    constexpr int64_t kMorning = 1'800'000'000;  // 15.01.2027, 08:00 UTC
    constexpr int64_t kLastSecond = 1'800'057'599;
    const fs::path file = scratch.path() / "days.sqlite";
    DealOfTheDay first;
    {
        ScoreStore store(file.string());
        first = store.DrawDealOfTheDay(kMorning);
        EXPECT_EQ(first.date, "2027-01-15");
        EXPECT_EQ(first.drawnAt, kMorning);
        EXPECT_GE(first.deal, 1U);
        EXPECT_LE(first.deal, kMaxRandomState);
        const DealOfTheDay later = store.DrawDealOfTheDay(kLastSecond);
        EXPECT_EQ(later.deal, first.deal);
        EXPECT_EQ(later.drawnAt, kMorning);
    }
    ScoreStore store(file.string(), ScoreStore::Access::kWrite);
    EXPECT_EQ(store.DrawDealOfTheDay(kMorning + 60).deal, first.deal);
    const DealOfTheDay next = store.DrawDealOfTheDay(kLastSecond + 1);
    EXPECT_EQ(next.date, "2027-01-16");
    EXPECT_EQ(next.drawnAt, kLastSecond + 1);
    const std::vector<DealOfTheDay> days = store.DaysOfDeal();
    ASSERT_EQ(days.size(), 2U);
    EXPECT_EQ(days[0].date, "2027-01-16");
    EXPECT_EQ(days[1].deal, first.deal);
}

// Runs that ask at once, in processes of their own, on a database none has made yet, all come
// out with the one number stored.
TEST_F(DatabaseFiles, RunsAtOnceAgreeOnTheDaysNumber) {
    constexpr int kRuns = 6;
    const fs::path file = scratch.path() / "at-once.sqlite";
    int start[2], results[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(results), 0);
    std::vector<pid_t> runs;
    for (int i = 0; i < kRuns; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            close(start[1]);
            char go = 0;
            if (read(start[0], &go, 1) != 0) _exit(2);  // end of file: everyone starts
            try {
                ScoreStore store(file.string());
                const uint32_t deal = store.DrawDealOfTheDay(1'800'000'000 + i).deal;
                _exit(write(results[1], &deal, sizeof deal) == sizeof deal ? 0 : 3);
            } catch (...) {
                _exit(4);
            }
        }
        runs.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    close(results[1]);
    std::vector<uint32_t> deals(kRuns);
    for (uint32_t& deal : deals) EXPECT_EQ(read(results[0], &deal, sizeof deal), sizeof deal);
    close(results[0]);
    for (const pid_t run : runs) {
        int status = 0;
        waitpid(run, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::string stored = StoredDays(file);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), '\n'), 1) << stored;
    for (const uint32_t deal : deals) {
        EXPECT_NE(stored.find('|' + std::to_string(deal) + '|'), std::string::npos) << stored;
    }
}

TEST(CollectorCommandLine, HelpIsTheManualsSynopsisOnStandardOutput) {
    ScratchDirectory scratch("zambrola-collector");
    const CollectorRun help = RunCollector({"--help"}, scratch.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    std::string expected;
    std::istringstream lines(ManualSynopsis());
    for (std::string line; std::getline(lines, line);) {
        while (line.ends_with(' ')) line.pop_back();
        expected += (expected.empty() ? "użycie: " : "        ") + line + "\n";
    }
    EXPECT_EQ(help.out, expected);

    const CollectorRun wrong = RunCollector({"rank", "db"}, scratch.path());
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, help.out);
}

}  // namespace
