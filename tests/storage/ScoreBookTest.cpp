/*
 * Tests how a CScoreBook turns a combination of settings into a profile section, reads its scores
 * highest first and adds new ones. The ScoreBook tests write the section's text or call Add, then
 * compare the book's list with what the profile holds. The global g_settings is part of their
 * input, because the scheme goes into the section name while the other five values come through
 * Load.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "game/GameSettings.h"
#include "game/Random.h"
#include "storage/Profile.h"
#include "storage/ScoreBook.h"

namespace {

using Scores = std::vector<int32_t>;

// Custom settings of 4 colours, 10 x 8, no refill, shifting on.
constexpr const char* kSection = "Wynik_-1_4_10_8_0_1";

// The scheme must be set before Load: it is part of the section name, so a leftover preset number
// would make Load read another section than kSection.
void LoadCustomBook(CScoreBook& book) {
    g_settings.scheme = kCustomScheme;
    book.Load(4, 10, 8, 0, 1);
}

}  // namespace

using ScoreBook = ProfileFixture;

// A result of -1 means the first argument sorts first. The INT_MIN case rules out comparing by
// subtraction, since INT_MIN - INT_MAX does not fit in an int.
TEST(CompareScores, LargerScoreSortsFirst) {
    EXPECT_EQ(CompareScores(5, 3), -1);
    EXPECT_EQ(CompareScores(3, 5), 1);
    EXPECT_EQ(CompareScores(4, 4), 0);
    EXPECT_EQ(CompareScores(INT_MIN, INT_MAX), 1);
}

TEST(CScoreBookState, StartsEmptyWithNoCombination) {
    const CScoreBook book;
    EXPECT_EQ(book.colors, -1);
    EXPECT_EQ(book.columns, -1);
    EXPECT_EQ(book.rows, -1);
    EXPECT_EQ(book.refill, 0);
    EXPECT_EQ(book.shiftRight, 0);
    EXPECT_TRUE(book.list.empty());
}

TEST(CScoreBookState, SortPutsTheHighestFirstAndKeepsEqualScores) {
    CScoreBook book;
    book.list = {1, 90, 312, 90, -4};
    book.Sort();
    EXPECT_EQ(book.list, (Scores{312, 90, 90, 1, -4}));
}

// SectionName reads g_settings.scheme when called, not at Load, so changing the scheme alone
// changes the name. The book keeps a flag as given, here 7, but the name holds 0 or 1, so flags 7
// and -2 lead to the same section as 1 and 1.
TEST_F(ScoreBook, SectionNameReadsTheSchemeAndNormalisesFlags) {
    CScoreBook book;
    g_settings.scheme = 3;
    book.Load(5, 8, 8, 1, 1);
    EXPECT_EQ(book.SectionName(), "Wynik_3_5_8_8_1_1");
    // Custom settings equal to preset 3 have their own section.
    g_settings.scheme = kCustomScheme;
    EXPECT_EQ(book.SectionName(), "Wynik_-1_5_8_8_1_1");
    book.Load(5, 8, 8, 7, -2);
    EXPECT_EQ(book.refill, 7);
    EXPECT_EQ(book.SectionName(), "Wynik_-1_5_8_8_1_1");
}

TEST_F(ScoreBook, FirstAddCreatesTheSection) {
    CScoreBook book;
    LoadCustomBook(book);
    EXPECT_TRUE(book.list.empty());

    // Add tags the entry with r1 * r2 + r3 from three draws. Drawing them here and seeding again
    // makes the tag predictable, as long as Add draws nothing else from this generator before it.
    SeedRandom(2024);
    const long r1 = NextRandom(), r2 = NextRandom(), r3 = NextRandom();
    SeedRandom(2024);
    book.Add(312);
    EXPECT_EQ(book.list, Scores{312});
    EXPECT_EQ(ReadProfile(), "[Ogolne]\r\nKlucz=" + PlayerKey() + "\r\n[" + kSection +
                                 "]\r\nLiczba=1\r\nWynik_1=312," + std::to_string(r1 * r2 + r3) +
                                 "\r\n");
}

TEST_F(ScoreBook, AddKeepsTheListSortedAndEqualScores) {
    CScoreBook book;
    LoadCustomBook(book);
    for (const int32_t score : {50, 312, 10, 400, 50}) book.Add(score);
    EXPECT_EQ(book.list, (Scores{400, 312, 50, 50, 10}));
    EXPECT_EQ(profile::ReadInt(kSection, "Liczba", 0), 5);
    CScoreBook reloaded;
    LoadCustomBook(reloaded);
    EXPECT_EQ(reloaded.list, book.list);
}

// The ball size is not part of the section name, so the second Load, at size index 4, must find
// the 100 stored at index 0.
TEST_F(ScoreBook, DifferentBallSizesShareOneList) {
    CScoreBook book;
    for (const int32_t sizeIndex : {0, 4}) {
        g_settings.sizeIndex = sizeIndex;
        g_settings.cellSize = sizeIndex * 10 + 10;
        LoadCustomBook(book);
        book.Add(100 + sizeIndex);
    }
    EXPECT_EQ(book.list, (Scores{104, 100}));
    EXPECT_EQ(profile::ReadInt(kSection, "Liczba", 0), 2);
}

TEST_F(ScoreBook, PresetAndEqualCustomSettingsKeepSeparateLists) {
    CScoreBook book;
    g_settings.ApplyScheme(3);
    book.Load(5, 8, 8, 1, 1);
    book.Add(70);
    g_settings.scheme = kCustomScheme;
    book.Load(5, 8, 8, 1, 1);
    EXPECT_TRUE(book.list.empty());
    book.Add(30);
    EXPECT_EQ(profile::ReadString("Wynik_3_5_8_8_1_1", "Wynik_1", "", 200).substr(0, 3), "70,");
    EXPECT_EQ(profile::ReadString("Wynik_-1_5_8_8_1_1", "Wynik_1", "", 200).substr(0, 3), "30,");
}

TEST_F(ScoreBook, LoadReadsTheSectionAsWritten) {
    struct Case {
        const char* what;
        std::string lines;
        Scores expected;
    };
    // With a small count a missing number reads as 0, so a count of 10 with two entries gives
    // eight zeros. With a count of 2147483647 the missing numbers are left out, or the list would
    // need that many elements. Wrapping gives 2147483648 - 2^32 = -2147483648 and -4294967297 +
    // 2^32 = -1. WYNIK_02 does not match Wynik_2 because of its leading zero.
    const std::vector<Case> cases = {
        {"a missing entry reads as 0",
         "Liczba=3\r\nWynik_1=50,17\r\nWynik_2=312,99\r\n",
         {312, 50, 0}},
        {"rising entries come out highest first",
         "Liczba=4\r\nWynik_1=1,1\r\nWynik_2=2,1\r\nWynik_3=3,1\r\nWynik_4=4,1\r\n",
         {4, 3, 2, 1}},
        {"no count", "Wynik_1=50,17\r\n", {}},
        {"zero count", "Liczba=0\r\nWynik_1=50,17\r\n", {}},
        {"negative count", "Liczba=-5\r\nWynik_1=50,17\r\n", {}},
        {"entries beyond the count", "Liczba=1\r\nWynik_1=5,1\r\nWynik_2=99,1\r\n", {5}},
        {"entry text read like atoi",
         "Liczba=5\r\nWynik_1= -7,3\r\nWynik_2=abc\r\nWynik_3=\"12,3\"\r\nWynik_4=8\r\n"
         "Wynik_5=\r\n",
         {12, 8, 0, 0, -7}},
        {"scores beyond the range wrap modulo 2^32, as the file's integers do",
         "Liczba=2\r\nWynik_1=2147483648,1\r\nWynik_2=-4294967297,1\r\n",
         {-1, INT_MIN}},
        {"keys match without case, only as written",
         "Liczba=3\r\nwynik_1=5\r\nWYNIK_02=6\r\n",
         {5, 0, 0}},
        {"first of two equal entries", "Liczba=1\r\nWynik_1=5\r\nWynik_1=6\r\n", {5}},
        {"a few lost entries",
         "Liczba=10\r\nWynik_3=30\r\nWynik_9=90\r\n",
         {90, 30, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a huge count lists the entries present",
         "Liczba=2147483647\r\nWynik_1=10\r\nWynik_2=20\r\nWynik_2147483647=70\r\n",
         {70, 20, 10}},
        {"a huge count and nothing else", "Liczba=2147483647\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfile(std::string("[") + kSection + "]\r\n" + c.lines);
        CScoreBook book;
        LoadCustomBook(book);
        EXPECT_EQ(book.list, c.expected);
    }
}

// ReadScoreEntries returns the entries present, in file order, and does not fill gaps with 0 as
// Load does. With a count of 3 it gives Wynik_3 and the first Wynik_1; the repeated Wynik_1 and
// Wynik_4, beyond the count, are left out.
TEST(ScoreEntries, NumbersScoresAndTextOfTheEntriesTheBookLists) {
    const profile::Snapshot file(std::string("[") + kSection +
                                 "]\r\nLiczba=3\r\nWynik_3=7,12\r\nWynik_1=50,17\r\n"
                                 "Wynik_1=9,9\r\nWynik_4=1,1\r\n");
    const std::vector<ScoreEntry> entries = ReadScoreEntries(file, kSection);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].number, 3);
    EXPECT_EQ(entries[0].score, 7);
    EXPECT_EQ(entries[0].text, "7,12");
    EXPECT_EQ(entries[1].number, 1);
    EXPECT_EQ(entries[1].text, "50,17");
    const std::string longEntry(300, '1');
    const profile::Snapshot cut(std::string("[S]\r\nLiczba=1\r\nWynik_1=") + longEntry);
    EXPECT_EQ(ReadScoreEntries(cut, "S").at(0).text.size(), 199u);  // the book's 200-byte buffer
}

// Counting on from -5 would store -4, and Load lists nothing for a negative count. Numbering has
// to restart at 1 for the reloaded book to find the 40.
TEST_F(ScoreBook, AddAfterANegativeCountStartsAtTheFirstEntry) {
    WriteProfile(std::string("[") + kSection + "]\r\nLiczba=-5\r\n");
    CScoreBook book;
    LoadCustomBook(book);
    book.Add(40);
    EXPECT_EQ(profile::ReadInt(kSection, "Liczba", 0), 1);
    LoadCustomBook(book);
    EXPECT_EQ(book.list, Scores{40});
}

// INT_MAX + 1 does not fit in an int, so the count stays at the top. The reload still lists the
// 40, which shows that it was stored under a number within the count.
TEST_F(ScoreBook, AddAtTheTopCountNeverWrapsNegative) {
    WriteProfile(std::string("[") + kSection + "]\r\nLiczba=2147483647\r\nWynik_1=10\r\n");
    CScoreBook book;
    LoadCustomBook(book);
    book.Add(40);
    EXPECT_EQ(profile::ReadInt(kSection, "Liczba", 0), INT_MAX);
    LoadCustomBook(book);
    EXPECT_EQ(book.list, (Scores{40, 10}));
}

// A directory in the file's place makes the write fail. The score must still reach the list in
// memory, and the last check shows that the directory was not replaced.
TEST_F(ScoreBook, FailedWriteStillListsTheScore) {
    std::filesystem::create_directories(ProfilePath());  // the file cannot be written
    CScoreBook book;
    LoadCustomBook(book);
    book.Add(15);
    EXPECT_EQ(book.list, Scores{15});
    EXPECT_TRUE(std::filesystem::is_directory(ProfilePath()));
}

// Two copies of the game finishing games at the same time must not lose each other's entries.
TEST_F(ScoreBook, TwoProcessesAddingAtOnceLoseNothing) {
    constexpr int kGamesEach = 200;
    // The children add separate ranges, 0 to 199 and 1000 to 1199, so a lost or doubled score can
    // be traced to its process.
    const std::vector<int32_t> firstScores = {0, 1000};
    std::vector<pid_t> children;
    for (const int32_t first : firstScores) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Both children inherit the parent's generator state, so without their own seeds they
            // would draw the same numbers.
            SeedRandom(static_cast<uint32_t>(getpid()));
            CScoreBook book;
            LoadCustomBook(book);
            for (int32_t i = 0; i < kGamesEach; ++i) book.Add(first + i);
            // _exit ends the child without running the exit handlers it inherited, and keeps it
            // from going on with the parent's part of the test.
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const profile::Snapshot file;
    ASSERT_EQ(file.ReadInt(kSection, "Liczba", 0), 2 * kGamesEach);
    std::map<int32_t, int> timesRecorded;
    // The numbers must run from 1 to 400 without a gap: if both processes read the same count,
    // they would use the same number for two games. Below, std::stoi stops at the comma and so
    // leaves the tag out.
    for (int32_t n = 1; n <= 2 * kGamesEach; ++n) {
        const std::string entry = file.ReadString(kSection, "Wynik_" + std::to_string(n), "", 200);
        ASSERT_FALSE(entry.empty()) << n;
        ++timesRecorded[std::stoi(entry)];
    }
    for (const int32_t first : firstScores) {
        for (int32_t i = 0; i < kGamesEach; ++i) EXPECT_EQ(timesRecorded[first + i], 1);
    }
    EXPECT_EQ(file.Entries(kSection).size(), 2u * kGamesEach + 1);
}

// Of two entries with one key only the first is listed, also where the count leaves room for
// both: listing the second would show a score the player never had in place of a lost one.
TEST_F(ScoreBook, LoadListsOnlyTheFirstOfTwoEqualEntries) {
    // In the first case 6 is skipped and 7 is still listed as number 2. In the second, numbers 2
    // and 3 are missing and read as 0. In the third, wynik_2 repeats Wynik_2, since keys match
    // without case.
    const std::pair<const char*, Scores> cases[] = {
        {"Liczba=2\r\nWynik_1=5\r\nWynik_1=6\r\nWynik_2=7\r\n", {7, 5}},
        {"Liczba=3\r\nWynik_1=5\r\nWynik_1=6\r\n", {5, 0, 0}},
        {"Liczba=2147483647\r\nWynik_2=8\r\nwynik_2=9\r\nWynik_5=4\r\n", {8, 4}},
    };
    for (const auto& [lines, expected] : cases) {
        SCOPED_TRACE(lines);
        WriteProfile(std::string("[") + kSection + "]\r\n" + lines);
        CScoreBook book;
        LoadCustomBook(book);
        EXPECT_EQ(book.list, expected);
    }
}
