// A score is believed when the record of its game replays to it: a real game passes, and every
// way of editing the profile around it is caught.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "collector/Ingest.h"
#include "collector/Ranking.h"
#include "collector/ScoreStore.h"
#include "collector/Submission.h"
#include "collector/Verification.h"
#include "tests/collector/CollectorFixture.h"
#include "tests/collector/RecordedGame.h"

namespace {

using namespace collector_test;

// Custom settings, 4 colours on 10 x 8, no refill, shifting on.
const Combination kCustom{-1, 4, 10, 8, 0, 1};
const std::string kSection = "Wynik_-1_4_10_8_0_1";

// The value of `key` in the profile's one score section, and a replacement for it.
std::string ValueOf(const std::string& profile, const std::string& key) {
    const std::size_t start = profile.find("\r\n" + key + "=") + key.size() + 3;
    return profile.substr(start, profile.find("\r\n", start) - start);
}

std::string WithValue(std::string profile, const std::string& key, const std::string& value) {
    const std::size_t start = profile.find("\r\n" + key + "=") + key.size() + 3;
    return profile.replace(start, profile.find("\r\n", start) - start, value);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

struct Verified {
    std::vector<std::string> lines;
    std::vector<SubmittedScore> scores;
    std::size_t linesLeftOut;
    int64_t replayUnits;
};

Verified Verify(const std::string& profile,
                std::size_t linesKept = std::numeric_limits<std::size_t>::max()) {
    auto read = ReadSubmission(profile);
    Submission& submission = std::get<Submission>(read);
    VerificationReport report = VerifySubmission(submission, linesKept);
    return {std::move(report.lines), submission.scores, report.linesLeftOut, report.replayUnits};
}

// One game played to its end, shared by the tests: they only read it.
const std::string& Played() {
    static const std::string profile = RecordedProfile(kCustom, 2026);
    return profile;
}

TEST(RecordedGame, ReplaysToItsScoreAndIsVerified) {
    ASSERT_NE(ValueOf(Played(), "Zapis_1").find(':'), std::string::npos);
    const Verified result = Verify(Played());
    EXPECT_TRUE(result.lines.empty());
    ASSERT_EQ(result.scores.size(), 1u);
    EXPECT_TRUE(result.scores[0].verified);
    EXPECT_EQ(std::to_string(result.scores[0].score) + "," + std::to_string(result.scores[0].tag),
              ValueOf(Played(), "Wynik_1"));
}

struct Forgery {
    const char* name;
    std::function<std::string(const std::string&)> edit;
    const char* reason;  // "" where which check catches it depends on the game
};

class ForgedRecord : public ::testing::TestWithParam<Forgery> {};

TEST_P(ForgedRecord, IsRejectedWithOneLineAndNotKept) {
    const Verified result = Verify(GetParam().edit(Played()));
    EXPECT_TRUE(result.scores.empty());
    ASSERT_EQ(result.lines.size(), 1u);
    const std::string& line = result.lines[0];
    EXPECT_EQ(line.rfind("Ala: ", 0), 0u) << line;
    EXPECT_NE(line.find("/Wynik_1="), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
}

std::string Score(const std::string& p) {
    return ValueOf(p, "Wynik_1").substr(0, ValueOf(p, "Wynik_1").find(','));
}
std::string Tag(const std::string& p) {
    return ValueOf(p, "Wynik_1").substr(ValueOf(p, "Wynik_1").find(',') + 1);
}
std::string State(const std::string& p) {
    return ValueOf(p, "Zapis_1").substr(0, ValueOf(p, "Zapis_1").find(':'));
}
std::string Moves(const std::string& p) {
    return ValueOf(p, "Zapis_1").substr(ValueOf(p, "Zapis_1").find(':') + 1);
}

// The first click moved to the first other cell where it still removes a group: a legal move,
// but another game.
std::string FirstClickElsewhere(const std::string& p) {
    const std::string moves = Moves(p);
    for (const char digit : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) {
        if (digit == moves[1]) continue;
        std::string changed = moves;
        changed[1] = digit;
        std::string forged = WithValue(p, "Zapis_1", State(p) + ":" + changed);
        const std::vector<std::string> lines = Verify(forged).lines;
        if (lines.size() == 1 && lines[0].find("nie usuwa grupy") == std::string::npos) {
            return forged;
        }
    }
    ADD_FAILURE() << "no other first click removes a group";
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ForgedRecord,
    ::testing::Values(
        Forgery{"ScoreRaisedByTwo",
                [](const std::string& p) {
                    return WithValue(p, "Wynik_1",
                                     std::to_string(std::stoi(Score(p)) + 2) + "," + Tag(p));
                },
                "wynik inny niż w zapisie gry"},
        Forgery{"OneClickChanged", FirstClickElsewhere, ""},
        Forgery{"GeneratorStateChanged",
                [](const std::string& p) {
                    return WithValue(p, "Zapis_1",
                                     std::to_string(std::stoul(State(p)) + 1) + ":" + Moves(p));
                },
                ""},
        Forgery{"RecordCutShort",
                [](const std::string& p) {
                    const std::string moves = Moves(p);
                    return WithValue(p, "Zapis_1",
                                     State(p) + ":" + moves.substr(0, moves.size() - 2));
                },
                "gra z zapisu się nie kończy"},
        Forgery{"RecordMovedToAnotherCombination",
                [](const std::string& p) {
                    return Replaced(p, "[" + kSection + "]", "[Wynik_-1_5_10_8_0_1]");
                },
                ""},
        Forgery{"NumberAfterTheCommaChanged",
                [](const std::string& p) {
                    return WithValue(p, "Wynik_1",
                                     Score(p) + "," + std::to_string(std::stoll(Tag(p)) + 1));
                },
                "liczba po przecinku inna niż w zapisie gry"},
        Forgery{"UnreadableRecord",
                [](const std::string& p) { return WithValue(p, "Zapis_1", State(p) + ":A"); },
                "zapis gry nieczytelny"},
        Forgery{"ClickAfterTheEnd",
                [](const std::string& p) {
                    return WithValue(p, "Zapis_1", ValueOf(p, "Zapis_1") + Moves(p).substr(0, 2));
                },
                "ruchy po końcu gry"}),
    [](const auto& testCase) { return testCase.param.name; });

struct ImpossibleCase {
    const char* name;
    Combination combination;
    int32_t score;
    const char* reason;  // "" for a score a game can reach
};

class Impossible : public ::testing::TestWithParam<ImpossibleCase> {};

TEST_P(Impossible, ScoresNoGameReachesAreNamed) {
    const ImpossibleCase& test = GetParam();
    const std::optional<std::string> reason = ImpossibleScore(test.combination, test.score);
    EXPECT_EQ(reason.value_or(""), test.reason);
}

// 10 x 8 without refill: every ball in one group scores at most 80 × 79 = 6320.
INSTANTIATE_TEST_SUITE_P(
    Scores, Impossible,
    ::testing::Values(ImpossibleCase{"Negative", kCustom, -2, "wynik ujemny"},
                      ImpossibleCase{"Odd", kCustom, 313, "wynik nieparzysty"},
                      ImpossibleCase{"WholeBoardInOneGroup", kCustom, 6320, ""},
                      ImpossibleCase{"AboveTheWholeBoard", kCustom, 6322,
                                     "wynik większy niż możliwy na tej planszy"},
                      ImpossibleCase{"HighWithRefill", {3, 5, 8, 8, 1, 1}, 2147483646, ""},
                      ImpossibleCase{
                          "OddWithRefill", {3, 5, 8, 8, 1, 1}, 2147483647, "wynik nieparzysty"}),
    [](const auto& testCase) { return testCase.param.name; });

// Through the mailbox: the forged entry is named once with its file and player and never
// stored, the real game ranks as verified, an entry without a record only with --all.
// Records are replayed while the message's budget lasts; past it an entry is kept unverified,
// with its line, and the records before it were still judged.
TEST(ReplayBudget, EntriesPastTheBudgetStayUnverified) {
    const std::string record = "1:" + std::string(29'999, 'A');  // unreadable, but long
    // Three characters a move on 100 x 100: 10,000 moves and the deal, each the board's 10,000
    // cells and a move's fixed part.
    const int64_t cost = ReplayCost({{-1, 3, 100, 100, 0, 0}, 1, 2, 0, record});
    ASSERT_EQ(cost, 10'001 * (10'000 + kReplayMoveOverhead));
    const int64_t fitting = kReplayUnitsPerMessage / cost;
    std::string section =
        "[Wynik_-1_3_100_100_0_0]\r\nLiczba=" + std::to_string(fitting + 1) + "\r\n";
    for (int64_t n = 1; n <= fitting + 1; ++n) {
        section += "Wynik_" + std::to_string(n) + "=2,0\r\nZapis_" + std::to_string(n) + "=" +
                   record + "\r\n";
    }
    const Verified result = Verify(Profile("Ala", section));
    ASSERT_EQ(result.lines.size(), static_cast<std::size_t>(fitting + 1));
    EXPECT_NE(result.lines[0].find("zapis gry nieczytelny"), std::string::npos);
    EXPECT_EQ(result.lines.back(),
              "Ala: Wynik_-1_3_100_100_0_0/Wynik_" + std::to_string(fitting + 1) +
                  "=2: niezweryfikowany, wiadomość przekracza limit odtwarzania");
    ASSERT_EQ(result.scores.size(), 1u);
    EXPECT_FALSE(result.scores[0].verified);
    EXPECT_EQ(result.replayUnits, fitting * cost);
}

// A small board's moves cost their fixed part above all, and no record is charged for more
// moves than the longest one the game keeps.
TEST(ReplayBudget, ChargesEveryMoveItsFixedPartAndNoMoreThanTheLongestRecord) {
    // Two moves; the state's characters are charged as a third: the length is not decoded.
    const std::string twoMoves = "7:AAAB";
    EXPECT_EQ(ReplayCost({{-1, 3, 4, 5, 0, 0}, 1, 2, 0, twoMoves}), 4 * (20 + kReplayMoveOverhead));
    EXPECT_EQ(ReplayCost({{-1, 3, 4, 5, 0, 0}, 1, 2, 0, ""}), 0);
    const std::string overlong = "7:" + std::string(2 * kMaxRecordedMoves + 1000, 'A');
    EXPECT_EQ(ReplayCost({{-1, 3, 10, 10, 1, 1}, 1, 2, 0, overlong}),
              ReplayUnits(100, static_cast<int64_t>(kMaxRecordedMoves)));
}

using IngestingRecords = MaildirTest;

TEST_F(IngestingRecords, VerifiedScoresAreStoredAndForgedOnesRefused) {
    const std::string forged = WithValue(
        Played(), "Wynik_1", std::to_string(std::stoi(Score(Played())) + 2) + "," + Tag(Played()));
    const std::string unrecorded =
        Profile("Ola", "[" + kSection + "]\r\nLiczba=2\r\nWynik_1=40,1\r\nWynik_2=-4,1\r\n");
    Deliver("1.real", ScoreMail("real@x", "ala@x", Played()));
    Deliver("2.forged", ScoreMail("forged@x", "ala@x", forged));
    Deliver("3.old", ScoreMail("old@x", "ola@x", unrecorded));
    std::ostringstream report;
    {
        ScoreStore store(Database().string());
        const IngestCounts counts = Ingest(store, Maildir(), report);
        EXPECT_EQ(counts.taken, 3);
    }
    EXPECT_EQ(report.str(), "new/2.forged: Ala: " + kSection +
                                "/Wynik_1=" + std::to_string(std::stoi(Score(Played())) + 2) +
                                ": wynik inny niż w zapisie gry\n"
                                "new/3.old: Ola: " +
                                kSection + "/Wynik_2=-4: wynik ujemny\n");
    ScoreStore store(Database().string());
    std::ostringstream verifiedOnly;
    PrintRanking(store.Ranking(), verifiedOnly);
    const std::string heading =
        "Wyniki (NIESTANDARDOWA): kolorów: 4, plansza: 10x8, przesuwanie w prawo kulek: tak, "
        "dokładanie kulek gdy pusta kolumna: nie\n";
    EXPECT_EQ(verifiedOnly.str(), heading + "1. Ala: " + Score(Played()) + ", gier: 1\n");
    std::ostringstream all;
    PrintRanking(store.Ranking(true), all);
    const bool alaFirst = std::stoi(Score(Played())) >= 40;
    const std::string ala = "Ala: " + Score(Played()) + ", gier: 1\n";
    const std::string ola = "Ola: 40 niezweryfikowany, gier: 1\n";
    EXPECT_EQ(all.str(), heading + "1. " + (alaFirst ? ala : ola) + "2. " + (alaFirst ? ola : ala));
}

// The replay and the name's owner decide together. A forged record is refused from the name's
// owner as from anyone; under a name another key owns, the whole message is refused with its
// one line, forged or not; the owner's real game ranks verified, its name written with an
// invisible soft hyphen read as the same player.
TEST_F(IngestingRecords, AForgeryIsRefusedWhoeverSendsItAndANameStaysWithItsOwner) {
    const std::string raised = std::to_string(std::stoi(Score(Played())) + 2);
    const std::string forged = WithValue(Played(), "Wynik_1", raised + "," + Tag(Played()));
    Deliver("1.forged", ScoreMail("forged@x", "ala@x", forged));
    Deliver("2.other", ScoreMail("other@x", "eve@x", WithoutKey(Played())));
    Deliver("3.other-forged", ScoreMail("other-forged@x", "eve@x", WithoutKey(forged)));
    Deliver("4.real",
            ScoreMail("real@x", "Ala@X", Replaced(Played(), "Gracz=Ala", "Gracz=A\xADla")));
    std::ostringstream report;
    {
        ScoreStore store(Database().string());
        const IngestCounts counts = Ingest(store, Maildir(), report);
        EXPECT_EQ(counts.taken, 2);
        EXPECT_EQ(counts.rejected, 2);
    }
    EXPECT_EQ(report.str(),
              "new/1.forged: Ala: " + kSection + "/Wynik_1=" + raised +
                  ": wynik inny niż w zapisie gry\n"
                  "new/2.other: Ala <eve@x>: nazwa gracza należy do innego klucza\n"
                  "new/3.other-forged: Ala <eve@x>: nazwa gracza należy do innego klucza\n");
    ScoreStore store(Database().string());
    std::ostringstream all;
    PrintRanking(store.Ranking(true), all);
    EXPECT_EQ(all.str(),
              "Wyniki (NIESTANDARDOWA): kolorów: 4, plansza: 10x8, przesuwanie w prawo kulek: tak, "
              "dokładanie kulek gdy pusta kolumna: nie\n1. Ala: " +
                  Score(Played()) + ", gier: 1\n");
}

}  // namespace
