// One ingest pass over a real Maildir into a real SQLite file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "collector/Ingest.h"
#include "collector/Ranking.h"
#include "collector/ScoreStore.h"
#include "tests/collector/CollectorFixture.h"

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
        PrintRanking(store.Ranking(), out);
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
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 312, gier: 1\n");

    // A second pass finds everything known, prints no rejection again and changes nothing.
    ExpectCounts(Run(&printed), 2, 0, 2, 0);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(Folder("cur"), (std::vector<std::string>{"1.a:2,S", "2.b:2,S"}));
}

TEST_F(Ingesting, ResendAddsNothingAndALaterProfileOnlyItsNewGames) {
    Deliver("1.a", ScoreMail("m1@x", "ala@x", Profile("Ala", kOneGame)));
    Deliver("2.a", ScoreMail("m2@x", "ala@x", Profile("Ala", kOneGame)));
    Deliver("3.a", ScoreMail("m3@x", "ala@x", Profile("Ala", kTwoGames)));
    ExpectCounts(Run(), 3, 3, 0, 0);
    EXPECT_EQ(Ranking(),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 500, gier: 2\n");
}

TEST_F(Ingesting, SameMessageIdOrSameBytesIsAlreadyKnown) {
    const std::string withoutId = ScoreMail("", "ala@x", Profile("Ala", kOneGame));
    Deliver("1.a", ScoreMail("m1@x", "ala@x", Profile("Ala", kOneGame)));
    Deliver("2.a", ScoreMail("m1@x", "ala@x", Profile("Ola", kOneGame)));  // same id
    Deliver("3.a", withoutId);
    Deliver("4.a", withoutId);
    ExpectCounts(Run(), 4, 2, 2, 0);
    EXPECT_EQ(Ranking(),
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 312, gier: 1\n");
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
              "Wyniki (standard plus): kolorów: 5, plansza: 8x8\n1. Ala: 312, gier: 1\n");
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
    Deliver("1.big", std::string(std::size_t{2} * 1024 * 1024, 'x'));
    std::string printed;
    ExpectCounts(Run(&printed), 1, 0, 0, 1);
    EXPECT_EQ(printed, "new/1.big: wiadomość większa niż 1 MiB\n");
}

}  // namespace
