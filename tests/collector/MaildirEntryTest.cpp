// Whatever stands in a Maildir folder: only regular files are read, the rest is reported and
// left where it is, and the run goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "collector/MaildirEntry.h"
#include "tests/collector/CollectorFixture.h"

namespace {

using namespace collector_test;
namespace fs = std::filesystem;
using Kind = MaildirEntry::Kind;

const std::string kOneGame = "[Wynik_3_5_8_8_1_1]\r\nLiczba=1\r\nWynik_1=312,918\r\n";

class MaildirEntries : public MaildirTest {
  protected:
    CollectorRun Ingest() {
        return RunCollector({"ingest", Database().string(), Maildir().string()}, scratch.path(),
                            true);
    }
};

TEST_F(MaildirEntries, OnlyARegularFileIsRead) {
    const fs::path dir = Maildir() / "new";
    const fs::path outside = scratch.path() / "outside";
    WriteFile(outside, "From: <x@x>\n\nspoza skrzynki\n");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        Kind kind;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"mail", [](const fs::path& p) { WriteFile(p, "From: <a@x>\n\nhej\n"); }, Kind::kMessage,
         ""},
        {"link to a mail outside", [&](const fs::path& p) { fs::create_symlink(outside, p); },
         Kind::kSkipped, "dowiązanie symboliczne"},
        {"link to a system file", [](const fs::path& p) { fs::create_symlink("/etc/passwd", p); },
         Kind::kSkipped, "dowiązanie symboliczne"},
        {"dangling link", [](const fs::path& p) { fs::create_symlink("/nonexistent/x", p); },
         Kind::kSkipped, "dowiązanie symboliczne"},
        // Opening a pipe for reading would wait for a writer for ever.
        {"pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, Kind::kSkipped,
         "potok"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, Kind::kSkipped, "katalog"},
        {"vanished before reading", [](const fs::path&) {}, Kind::kGone, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / ("entry" + std::to_string(++n));
        c.make(path);
        const MaildirEntry entry = ReadMaildirEntry(path);
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.reason, c.reason);
        EXPECT_EQ(entry.bytes, c.kind == Kind::kMessage ? "From: <a@x>\n\nhej\n" : "");
    }
    EXPECT_EQ(ReadFile(outside), "From: <x@x>\n\nspoza skrzynki\n");
}

TEST_F(MaildirEntries, ADeviceIsNeverOpened) {
    const fs::path path = Maildir() / "new" / "1.tty";
    // The console: opening it would be felt. Only root can make the node.
    if (mknod(path.c_str(), S_IFCHR | 0600, makedev(5, 1)) != 0) {
        GTEST_SKIP() << "making a device node needs root";
    }
    const MaildirEntry entry = ReadMaildirEntry(path);
    EXPECT_EQ(entry.kind, Kind::kSkipped);
    EXPECT_EQ(entry.reason, "urządzenie");
}

// A run meets every kind of entry that is no message and still takes the mails after them;
// what it could not read stays for the operator and is reported once, with exit status 3. A later
// run passes it in silence, and takes it once it is readable.
TEST_F(MaildirEntries, NoEntryStopsTheRun) {
    const fs::path outside = scratch.path() / "outside";
    WriteFile(outside, ScoreMail("o@x", "obcy@x", Profile("Obcy", kOneGame)));
    fs::create_symlink(outside, Maildir() / "new" / "1.link");
    fs::create_symlink("/etc/passwd", Maildir() / "new" / "2.passwd");
    ASSERT_EQ(mkfifo((Maildir() / "new" / "3.pipe").c_str(), 0600), 0);
    fs::create_directory(Maildir() / "new" / "4.folder");
    Deliver("5.locked", ScoreMail("m5@x", "ala@x", Profile("Ala", kOneGame)));
    fs::permissions(Maildir() / "new" / "5.locked", fs::perms::none);
    fs::create_symlink(outside, Maildir() / "cur" / "6.link:2,S");
    Deliver("7.a", ScoreMail("m7@x", "ola@x", Profile("Ola", kOneGame)));

    const CollectorRun run = Ingest();
    ASSERT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.out,
              "new/1.link: dowiązanie symboliczne, pominięte\n"
              "new/2.passwd: dowiązanie symboliczne, pominięte\n"
              "new/3.pipe: potok, pominięte\n"
              "new/4.folder: katalog, pominięte\n"
              "new/5.locked: nie można odczytać: Permission denied, pominięte\n"
              "cur/6.link:2,S: dowiązanie symboliczne, pominięte\n"
              "wiadomości: 1, przyjęte: 1, już znane: 0, odrzucone: 0, pominięte: 6, "
              "odłożone: 0, czekają: 0\n");
    EXPECT_EQ(Folder("new"),
              (std::vector<std::string>{"1.link", "2.passwd", "3.pipe", "4.folder", "5.locked"}));
    EXPECT_EQ(Folder("cur"), (std::vector<std::string>{"6.link:2,S", "7.a:2,S"}));

    const CollectorRun again = Ingest();
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out,
              "wiadomości: 0, przyjęte: 0, już znane: 0, odrzucone: 0, pominięte: 0, "
              "odłożone: 0, czekają: 0\n");

    fs::permissions(Maildir() / "new" / "5.locked", fs::perms::owner_read);
    const CollectorRun readable = Ingest();
    ASSERT_EQ(readable.status, 0) << readable.err;
    EXPECT_EQ(readable.out,
              "wiadomości: 1, przyjęte: 1, już znane: 0, odrzucone: 0, pominięte: 0, "
              "odłożone: 0, czekają: 0\n");
    EXPECT_EQ(Folder("cur"), (std::vector<std::string>{"5.locked:2,S", "6.link:2,S", "7.a:2,S"}));
}

// A message taken but not moved is reported with the folder at fault, and the next run that can
// move it counts it known.
TEST_F(MaildirEntries, AMessageThatCannotBeMovedIsReportedAndMovedLater) {
    int n = 0;
    for (const char* folder : {"cur", "new"}) {
        SCOPED_TRACE(folder);
        const std::string name = std::to_string(++n) + ".a";
        Deliver(name, ScoreMail("m" + name + "@x", "ala@x", Profile("Ala", kOneGame)));
        fs::permissions(Maildir() / folder, fs::perms::owner_read | fs::perms::owner_exec);

        const CollectorRun run = Ingest();
        ASSERT_EQ(run.status, 3) << run.err;
        EXPECT_EQ(run.out, "new/" + name + ": nie można przenieść z new/ do cur/: katalog " +
                               folder + "/: Permission denied\n" +
                               "wiadomości: 1, przyjęte: 1, już znane: 0, odrzucone: 0, "
                               "pominięte: 0, odłożone: 0, czekają: 0\n");
        EXPECT_EQ(Folder("new"), std::vector<std::string>{name});

        fs::permissions(Maildir() / folder, fs::perms::owner_all);
        const CollectorRun again = Ingest();
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.out,
                  "wiadomości: 1, przyjęte: 0, już znane: 1, odrzucone: 0, pominięte: 0, "
                  "odłożone: 0, czekają: 0\n");
        EXPECT_TRUE(Folder("new").empty());
    }
}

}  // namespace
