// Reading a mailed profile as the game reads it: the player, and which sections hold scores.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "collector/Submission.h"
#include "game/GameSettings.h"
#include "tests/collector/CollectorFixture.h"

namespace {

using namespace collector_test;

// A refused profile is reported as a non-fatal failure and comes back as an empty Submission, so
// the calling test goes on and its own comparisons still run against empty values.
Submission Read(const std::string& profile) {
    std::variant<Submission, Rejection> result = ReadSubmission(profile);
    if (auto* rejection = std::get_if<Rejection>(&result)) {
        ADD_FAILURE() << "rejected: " << rejection->reason;
        return {};
    }
    return std::get<Submission>(result);
}

// Yields "(taken)" for an accepted profile, so a test expecting a refusal fails with readable text
// instead of std::get throwing on the wrong alternative.
std::string Rejected(const std::string& profile) {
    std::variant<Submission, Rejection> result = ReadSubmission(profile);
    auto* rejection = std::get_if<Rejection>(&result);
    return rejection != nullptr ? rejection->reason : "(taken)";
}

TEST(SubmissionPlayer, MissingEmptyOrPresent) {
    EXPECT_EQ(Rejected(Profile("", "")), "brak gracza");
    EXPECT_EQ(Rejected("[Ogolne]\r\nGracz=\r\n"), "brak gracza");
    EXPECT_EQ(Rejected("Gracz=Ala\r\n"), "brak gracza");  // outside section "Ogolne"
    // Section and key match in any letter case, and the spaces around the value are dropped: " Ala
    // " gives "Ala".
    EXPECT_EQ(Read("[ogolne]\r\ngracz= Ala \r\n").player, "Ala");
    // The phrase holds all nine Polish letters with diacritics, so a single one misread would
    // show.
    EXPECT_EQ(Read(Profile("Zażółć gęślą jaźń", "")).player, "Zażółć gęślą jaźń");
}

// The key is 32 hexadecimal digits in section "Ogolne"; any other value is read as no key, so the
// profile is judged as one from before keys rather than refused.
TEST(SubmissionKey, OnlyThirtyTwoHexDigitsAreAKey) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* what;
        std::string profile;
        std::string key;
    };
    // The wrong keys each break one rule. Without its first digit the key has 31, with "0" added
    // 33, doubled 64. The one ending in "g" keeps the length of 32, so only a check of the digits
    // themselves can turn it down. Upper case is expected back in lower case, which makes the two
    // spellings compare equal.
    const std::vector<Case> cases = {
        {"the game's key", Profile("Ala", "Klucz=" + key + "\r\n"), key},
        {"upper case is the same key", Profile("Ala", "klucz=0123456789ABCDEF0123456789ABCDEF\r\n"),
         key},
        {"no key", Profile("Ala", ""), ""},
        {"empty", Profile("Ala", "Klucz=\r\n"), ""},
        {"a digit short", Profile("Ala", "Klucz=" + key.substr(1) + "\r\n"), ""},
        {"a digit more", Profile("Ala", "Klucz=" + key + "0\r\n"), ""},
        {"far longer", Profile("Ala", "Klucz=" + key + key + "\r\n"), ""},
        {"not hexadecimal", Profile("Ala", "Klucz=" + key.substr(1) + "g\r\n"), ""},
        {"outside section Ogolne", Profile("Ala", "[Inne]\r\nKlucz=" + key + "\r\n"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read also fails the test on a refusal, so a malformed key has to leave the profile
        // accepted, with an empty key.
        EXPECT_EQ(Read(c.profile).key, c.key);
    }
}

// Names that look the same are one player; the profile's bytes are the game's Windows-1250
// unless the file begins with UTF-8's byte order mark, as an editor saves it.
TEST(SubmissionPlayer, OneCanonicalFormPerName) {
    struct Case {
        const char* what;
        std::string gracz;  // the value's bytes as they stand in the file
        std::string player;
        // Cases that leave this out are written without the mark and so are read as Windows-1250.
        bool utf8 = false;  // the file begins with a byte order mark
    };
    // Literals such as "Al\xAD" "a" are split because a hexadecimal escape takes in every hex
    // digit after it, and the letter "a" would become part of the number. The bytes D3 A3 form a
    // valid UTF-8 sequence but are "ÓŁ" in Windows-1250, so the encoding can't be chosen by
    // whether the bytes happen to be valid UTF-8. Of a terminal escape only the byte 1B goes; the
    // "[31m" after it stays as ordinary text.
    const std::vector<Case> cases = {
        {"plain", "Ala", "Ala"},
        {"soft hyphen, Windows-1250",
         "Al\xAD"
         "a",
         "Ala"},
        {"soft hyphen, UTF-8",
         "Al\xC2\xAD"
         "a",
         "Ala", true},
        {"no-break space at the end, Windows-1250", "Ala\xA0", "Ala"},
        {"no-break space at the end, UTF-8", "Ala\xC2\xA0", "Ala", true},
        {"zero-width space", "A\xE2\x80\x8Bla", "Ala", true},
        {"zero-width joiner",
         "Al\xE2\x80\x8D"
         "a",
         "Ala", true},
        {"direction marks",
         "\xE2\x80\x8F"
         "Ala\xE2\x80\x8E",
         "Ala", true},
        {"byte order mark inside", "A\xEF\xBB\xBFla", "Ala", true},
        {"spaces of every kind collapse", "Jan\xC2\xA0\xE2\x80\x83 \t\xE3\x80\x80Kowalski",
         "Jan Kowalski", true},
        {"decomposed letters compose", "Z\xCC\x87o\xCC\x81\xC5\x82w", "\xC5\xBB\xC3\xB3\xC5\x82w",
         true},
        {"terminal escape", "A\x1B[31mB", "A[31mB"},
        {"C1 control of an unassigned byte",
         "B\x81"
         "C",
         "BC"},
        {"Polish letters, Windows-1250", "\xA3ukasz \xAF\xF3\xB3\xE6",
         "\xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87"},
        {"Windows-1250 whose bytes are valid UTF-8", "K\xD3\xA3KO", "K\xC3\x93\xC5\x81KO"},
        {"Polish letters, UTF-8", "\xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87",
         "\xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bom = c.utf8 ? "\xEF\xBB\xBF" : "";
        EXPECT_EQ(Read(bom + "[Ogolne]\r\nGracz=" + c.gracz + "\r\n").player, c.player);
    }
    // A name with nothing left once invisible characters and spaces are gone counts as missing. In
    // the last profile the mark promises UTF-8, but A3 can't begin a UTF-8 character, so the name
    // is refused and not reread as Windows-1250.
    for (const std::string blank :
         {"\xEF\xBB\xBF[Ogolne]\r\nGracz=\xC2\xA0\xE2\x80\x8B\xC2\xAD\r\n",
          "[Ogolne]\r\nGracz=\xA0\xAD\r\n", "[Ogolne]\r\nGracz=\x1B\r\n",
          "\xEF\xBB\xBF[Ogolne]\r\nGracz=\xA3ukasz\r\n"}) {
        EXPECT_EQ(Rejected(blank), "brak gracza");
    }
}

TEST(SubmissionPlayer, AnEditorsUtf8SaveReadsAsUtf8) {
    // C5 81 is one letter, "Ł", in UTF-8. Taken as Windows-1250 it would be "Ĺ" followed by an
    // unassigned byte, so the comparison fails if the byte order mark is ignored.
    const std::string name = "\xC5\x81ukasz";
    EXPECT_EQ(Read("\xEF\xBB\xBF[Ogolne]\r\nGracz=" + name + "\r\n").player, name);
}

// A longer name is refused, not cut: cut, two names that differ further on would be one.
TEST(SubmissionPlayer, AHundredCharactersAtMostOnceCanonical) {
    const std::string tooLong = "nazwa gracza dłuższa niż 100 znaków";
    std::string hundredZ, hundredA;  // two-byte letters in UTF-8: more bytes than characters
    // A hundred characters here take 200 bytes, so a limit counted in bytes would refuse a name
    // that is allowed.
    for (int i = 0; i < 100; ++i) hundredZ += "\xC5\xBC";
    hundredA.assign(100, 'a');
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string profile;
        std::string player;  // empty when refused as too long
    };
    // The last value is 106 bytes in the file: two spaces, a hundred letters, two soft hyphens and
    // two more spaces. It comes down to exactly 100, so the limit has to be measured after the
    // name is made canonical.
    const std::vector<Case> cases = {
        {"a hundred, UTF-8", bom + "[Ogolne]\r\nGracz=" + hundredZ + "\r\n", hundredZ},
        {"a hundred and one, UTF-8", bom + "[Ogolne]\r\nGracz=" + hundredZ + "x\r\n", ""},
        {"a hundred and one, Windows-1250", "[Ogolne]\r\nGracz=" + hundredA + "b\r\n", ""},
        {"longer only before spaces collapse and soft hyphens go",
         "[Ogolne]\r\nGracz=  " + hundredA + "\xAD\xAD  \r\n", hundredA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.player.empty()) {
            EXPECT_EQ(Rejected(c.profile), tooLong);
        } else {
            EXPECT_EQ(Read(c.profile).player, c.player);
        }
    }
}

struct SectionCase {
    const char* section;
    bool holdsScores;
};

class ScoreSection : public ::testing::TestWithParam<SectionCase> {};

TEST_P(ScoreSection, OnlyCombinationsTheGamePlays) {
    // The section holds one well-formed score, so the number of scores read, 1 or 0, tells whether
    // its name was accepted. An unknown section is skipped without refusing the profile, since
    // Read fails on a refusal.
    const std::string profile =
        Profile("Ala", "[" + std::string(GetParam().section) + "]\r\nLiczba=1\r\nWynik_1=42,7\r\n");
    EXPECT_EQ(Read(profile).scores.size(), GetParam().holdsScores ? 1u : 0u) << GetParam().section;
}

// The numbers are preset (-1 for custom), colours, columns, rows, refill and shifting. Preset 3
// fixes 5 colours on 8x8, so "3_4_8_8" is turned down although 4 colours suit a custom board.
// Custom boards run from 3 colours on 4x5 to 10 colours on 100x100. The last three names have
// seven numbers, five numbers and none.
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
    // Stops the test on a wrong size, because the indexing below would run past the end.
    ASSERT_EQ(submission.scores.size(), 3u);
    const Combination custom{-1, 4, 10, 8, 0, 1};
    // Scores keep the order of the file, not of their numbers: entry 2 comes first, then 1, then
    // 3.
    EXPECT_EQ(submission.scores[0].combination, custom);
    EXPECT_EQ(submission.scores[0].entry, 2);
    EXPECT_EQ(submission.scores[0].score, 90);
    EXPECT_EQ(submission.scores[0].tag, 77);
    EXPECT_EQ(submission.scores[1].entry, 1);
    EXPECT_EQ(submission.scores[1].score, 312);
    EXPECT_EQ(submission.scores[1].tag, 918);
    // "7 punktów" is read up to the first character that isn't a digit, after the leading space;
    // with no comma the tag is 0.
    EXPECT_EQ(submission.scores[2].score, 7);
    EXPECT_EQ(submission.scores[2].tag, 0);
}

// Entries are found by the keys present and then held against "Liczba", not by counting up to it,
// which would take two billion steps here. Entry 2000000000 lies within 2147483647 and is taken;
// with -5 no entry number fits.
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
    // 97 widths by 3 heights give 291 different sections, each valid and holding one score. At
    // three lines apiece they stay far below the limit on lines, so only the number of sections
    // can be the reason for the refusal.
    for (int columns = 4; columns <= 100; ++columns) {
        for (int rows = 5; rows <= 7; ++rows) {
            sections += "[Wynik_-1_4_" + std::to_string(columns) + "_" + std::to_string(rows) +
                        "_0_0]\r\nLiczba=1\r\nWynik_1=2,1\r\n";
        }
    }
    EXPECT_EQ(Rejected(Profile("Ala", sections)), "zbyt wiele sekcji wyników");
}

// Lines end at CR, LF or CR LF, as the profile reader splits them: no kind of line break lets a
// longer profile through.
TEST(SubmissionScores, ProfilesOfMoreThanTwentyThousandLinesAreRefusedUnread) {
    for (const std::string lineBreak : {"\r\n", "\n", "\r"}) {
        const auto profile = [&](int entries) {
            std::string text;
            // Every line ends through this helper, so the text holds only the kind of break under
            // test.
            const auto line = [&](const std::string& content) { text += content + lineBreak; };
            line("[Ogolne]");
            line("Gracz=Ala");
            line("[Wynik_3_5_8_8_1_1]");
            line("Liczba=" + std::to_string(entries));
            for (int n = 1; n <= entries; ++n) {
                line("Wynik_" + std::to_string(n) + "=2," + std::to_string(n));
            }
            return text;
        };
        // The four lines above and the empty one after the last break make 20,000.
        EXPECT_EQ(Read(profile(19'995)).scores.size(), 19'995u) << lineBreak.size();
        // One entry more makes 20,001 lines. Counting CR LF as two breaks would refuse the
        // accepted profile above, and overlooking a lone CR would let this one through.
        EXPECT_EQ(Rejected(profile(19'996)), "profil dłuższy niż 20000 wierszy")
            << lineBreak.size();
    }
}

TEST(SubmissionHeading, NamedAsTheScoresDialogWithTheRulesForCustomBoards) {
    // A preset's heading leaves out refill and shifting, which the preset already settles.
    EXPECT_EQ(Heading({3, 5, 8, 8, 1, 1}), "Wyniki (standard plus): kolorów: 5, plansza: 8x8");
    // The heading names shifting before refill, the reverse of their order in the combination: 1,
    // 0 at the end reads as "nie" for shifting and "tak" for refill.
    EXPECT_EQ(Heading({-1, 6, 20, 12, 1, 0}),
              "Wyniki (NIESTANDARDOWA): kolorów: 6, plansza: 20x12, przesuwanie w prawo kulek: "
              "nie, dokładanie kulek gdy pusta kolumna: tak");
}

}  // namespace
