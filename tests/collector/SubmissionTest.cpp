// Reading a mailed profile as the game reads it: the player, and which sections hold scores.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "collector/Submission.h"
#include "game/GameSettings.h"
#include "tests/collector/CollectorFixture.h"

namespace {

using namespace collector_test;

Submission Read(const std::string& profile) {
    std::variant<Submission, Rejection> result = ReadSubmission(profile);
    if (auto* rejection = std::get_if<Rejection>(&result)) {
        ADD_FAILURE() << "rejected: " << rejection->reason;
        return {};
    }
    return std::get<Submission>(result);
}

std::string Rejected(const std::string& profile) {
    std::variant<Submission, Rejection> result = ReadSubmission(profile);
    auto* rejection = std::get_if<Rejection>(&result);
    return rejection != nullptr ? rejection->reason : "(taken)";
}

TEST(SubmissionPlayer, MissingEmptyOrPresent) {
    EXPECT_EQ(Rejected(Profile("", "")), "brak gracza");
    EXPECT_EQ(Rejected("[Ogolne]\r\nGracz=\r\n"), "brak gracza");
    EXPECT_EQ(Rejected("Gracz=Ala\r\n"), "brak gracza");  // outside section "Ogolne"
    EXPECT_EQ(Read("[ogolne]\r\ngracz= Ala \r\n").player, "Ala");
    EXPECT_EQ(Read(Profile("Zażółć gęślą jaźń", "")).player, "Zażółć gęślą jaźń");
}

TEST(SubmissionPlayer, ControlCharactersBecomeQuestionMarks) {
    // ESC would reach the terminal of whoever prints the ranking; 0x9B is CSI in the C1 range.
    EXPECT_EQ(Read("[Ogolne]\r\nGracz=A\x1b[31mB\x81"
                   "C\r\n")
                  .player,
              "A?[31mB?C");
}

TEST(SubmissionPlayer, HundredCharacterNameComesBackWhole) {
    const std::string name(100, 'z');
    EXPECT_EQ(Read(Profile(name, "")).player, name);
}

struct SectionCase {
    const char* section;
    bool holdsScores;
};

class ScoreSection : public ::testing::TestWithParam<SectionCase> {};

TEST_P(ScoreSection, OnlyCombinationsTheGamePlays) {
    const std::string profile =
        Profile("Ala", "[" + std::string(GetParam().section) + "]\r\nLiczba=1\r\nWynik_1=42,7\r\n");
    EXPECT_EQ(Read(profile).scores.size(), GetParam().holdsScores ? 1u : 0u) << GetParam().section;
}

INSTANTIATE_TEST_SUITE_P(
    Collector, ScoreSection,
    ::testing::Values(SectionCase{"Wynik_3_5_8_8_1_1", true},        // preset "standard plus"
                      SectionCase{"wynik_9_4_72_48_1_1", true},      // any letter case
                      SectionCase{"Wynik_-1_3_4_5_0_0", true},       // smallest custom board
                      SectionCase{"Wynik_-1_10_100_100_1_1", true},  // largest custom board
                      SectionCase{"Wynik_3_4_8_8_1_1", false},       // preset with other values
                      SectionCase{"Wynik_10_5_8_8_1_1", false},      // no such preset
                      SectionCase{"Wynik_-1_11_10_8_0_0", false},    // colours out of range
                      SectionCase{"Wynik_-1_4_10_8_2_0", false},     // a flag is 0 or 1
                      SectionCase{"Wynik_03_5_8_8_1_1", false},      // not as "%d" writes it
                      SectionCase{"Wynik_3_5_8_8_1_1_0", false},
                      SectionCase{"Wynik_3_5_8_8_1", false}, SectionCase{"Ogolne", false}));

TEST(SubmissionScores, EntriesReadAsTheScoreBookReadsThem) {
    const Submission submission = Read(Profile("Ala",
                                               "[Wynik_-1_4_10_8_0_1]\r\n"
                                               "Liczba=3\r\n"
                                               "Wynik_2=90,77\r\n"
                                               "Wynik_1=312,918\r\n"
                                               "Wynik_1=5,5\r\n"     // the first one counts
                                               "Wynik_4=1000,1\r\n"  // beyond "Liczba"
                                               "Wynik_3= 7 punktów\r\n"));
    ASSERT_EQ(submission.scores.size(), 3u);
    const Combination custom{-1, 4, 10, 8, 0, 1};
    EXPECT_EQ(submission.scores[0].combination, custom);
    EXPECT_EQ(submission.scores[0].entry, 2);
    EXPECT_EQ(submission.scores[0].score, 90);
    EXPECT_EQ(submission.scores[0].tag, 77);
    EXPECT_EQ(submission.scores[1].entry, 1);
    EXPECT_EQ(submission.scores[1].score, 312);
    EXPECT_EQ(submission.scores[1].tag, 918);
    EXPECT_EQ(submission.scores[2].score, 7);
    EXPECT_EQ(submission.scores[2].tag, 0);
}

TEST(SubmissionScores, HugeOrNegativeCountListsOnlyEntriesPresent) {
    EXPECT_EQ(Read(Profile("Ala",
                           "[Wynik_3_5_8_8_1_1]\r\nLiczba=2147483647\r\n"
                           "Wynik_1=10,1\r\nWynik_2000000000=20,2\r\n"))
                  .scores.size(),
              2u);
    EXPECT_EQ(
        Read(Profile("Ala", "[Wynik_3_5_8_8_1_1]\r\nLiczba=-5\r\nWynik_1=10,1\r\n")).scores.size(),
        0u);
}

TEST(SubmissionScores, ThousandsOfSectionsAreRefused) {
    std::string sections;
    for (int columns = 4; columns <= 100; ++columns) {
        for (int rows = 5; rows <= 7; ++rows) {
            sections += "[Wynik_-1_4_" + std::to_string(columns) + "_" + std::to_string(rows) +
                        "_0_0]\r\nLiczba=1\r\nWynik_1=2,1\r\n";
        }
    }
    EXPECT_EQ(Rejected(Profile("Ala", sections)), "zbyt wiele sekcji wyników");
}

TEST(SubmissionHeading, NamedAsTheScoresDialogWithTheRulesForCustomBoards) {
    EXPECT_EQ(Heading({3, 5, 8, 8, 1, 1}), "Wyniki (standard plus): kolorów: 5, plansza: 8x8");
    EXPECT_EQ(Heading({-1, 6, 20, 12, 1, 0}),
              "Wyniki (NIESTANDARDOWA): kolorów: 6, plansza: 20x12, przesuwanie w prawo kulek: "
              "nie, dokładanie kulek gdy pusta kolumna: tak");
}

}  // namespace
