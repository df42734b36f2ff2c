// The records of the best games next to their scores: written with the entry in one write,
// dropped in the same write once their score leaves the best ten, invisible to every reader of
// the scores.
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "game/Board.h"
#include "game/CellReference.h"
#include "game/GameSettings.h"
#include "game/Random.h"
#include "storage/Profile.h"
#include "storage/ScoreBook.h"

namespace {

// Custom settings of 4 colours, 10 x 8, no refill, shifting on.
constexpr const char* kSection = "Wynik_-1_4_10_8_0_1";

void LoadCustomBook(CScoreBook& book) {
    g_settings.scheme = kCustomScheme;
    book.Load(4, 10, 8, 0, 1);
}

// A record of two moves, (0, 0) and (9, 7), from state 123: "123:AABP".
GameRecord TwoMoves() {
    GameRecord record;
    record.Start(123);
    record.moves = {CellReference(0, 0), CellReference(9, 7)};
    return record;
}

std::string Tag() {
    const long r1 = NextRandom(), r2 = NextRandom(), r3 = NextRandom();
    return std::to_string(r1 * r2 + r3);
}

// "Zapis_" keys of the section, in file order.
std::vector<std::string> RecordKeys() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : profile::Snapshot().Entries(kSection)) {
        if (key.rfind("Zapis_", 0) == 0 || key.rfind("zapis_", 0) == 0) keys.push_back(key);
    }
    return keys;
}

}  // namespace

using ScoreRecord = ProfileFixture;

TEST_F(ScoreRecord, TheRecordIsWrittenWithItsEntryAndTheBookForgetsIt) {
    CScoreBook book;
    LoadCustomBook(book);
    book.record = TwoMoves();
    SeedRandom(7);
    const std::string tag = Tag();
    SeedRandom(7);
    ASSERT_FALSE(book.Add(40));
    EXPECT_EQ(ReadProfile(), "[Ogolne]\r\nKlucz=" + PlayerKey() + "\r\n[" + kSection +
                                 "]\r\nLiczba=1\r\nWynik_1=40," + tag + "\r\nZapis_1=123:AABP\r\n");
    EXPECT_FALSE(book.record.kept);
    EXPECT_TRUE(book.record.moves.empty());

    const std::vector<ScoreEntry> entries = ReadScoreEntries(profile::Snapshot(), kSection);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "40," + tag);
    EXPECT_EQ(entries[0].record, "123:AABP");
}

// A section of ten games scoring 100, 200, .. 1000, each with its record, then one more game.
TEST_F(ScoreRecord, OnlyTheBestTenKeepTheirRecords) {
    struct Case {
        const char* what;
        std::string extraLines;  // after the ten entries and their records
        int32_t score;
        bool recorded;  // the new game has a record to keep
        std::vector<std::string> expectedKeys;
    };
    std::vector<std::string> ten;
    for (int n = 1; n <= 10; ++n) ten.push_back("Zapis_" + std::to_string(n));
    const auto without = [&](int dropped, std::vector<std::string> added) {
        std::vector<std::string> keys;
        for (int n = 1; n <= 10; ++n) {
            if (n != dropped) keys.push_back("Zapis_" + std::to_string(n));
        }
        keys.insert(keys.end(), added.begin(), added.end());
        return keys;
    };
    const std::vector<Case> cases = {
        {"a score below all ten gets no record", "", 50, true, ten},
        {"a better score takes the place of the lowest", "", 550, true, without(1, {"Zapis_11"})},
        {"of equal scores the earlier game keeps its place", "", 100, true, ten},
        {"a game without a record still pushes the lowest out", "", 550, false, without(1, {})},
        {"a record left under the new entry's number goes", "Zapis_11=5:AA\r\n", 50, true, ten},
        {"the same when the new game has no record", "Zapis_11=5:AA\r\n", 550, false,
         without(1, {})},
        {"records of no entry go, in any spelling",
         "Zapis_99=5:AA\r\nZapis_03=5:AA\r\nzapis_12=5:AA\r\nZapis_=1\r\n", 50, true, ten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string lines = std::string("[") + kSection + "]\r\nLiczba=10\r\n";
        for (int n = 1; n <= 10; ++n) {
            lines += "Wynik_" + std::to_string(n) + "=" + std::to_string(n * 100) + ",1\r\n";
            lines += "Zapis_" + std::to_string(n) + "=" + std::to_string(n) + ":AA\r\n";
        }
        WriteProfile(lines + c.extraLines + "[Ogolne]\r\nGracz=Ala\r\n");
        CScoreBook book;
        LoadCustomBook(book);
        if (c.recorded) book.record = TwoMoves();
        ASSERT_FALSE(book.Add(c.score));
        EXPECT_EQ(RecordKeys(), c.expectedKeys);
        // The records that stay are untouched, and so is the rest of the file.
        const profile::Snapshot file;
        EXPECT_EQ(file.ReadString(kSection, "Zapis_10", "", 100), "10:AA");
        EXPECT_EQ(file.ReadString("Ogolne", "Gracz", "", 100), "Ala");
        EXPECT_EQ(file.ReadInt(kSection, "Liczba", 0), 11);
    }
}

// A profile from before records: its bytes stay as they were, the game loads and plays on it,
// and the next finished game adds its entry and record after the old ones.
TEST_F(ScoreRecord, AProfileWithoutRecordsLoadsPlaysAndRecords) {
    const std::string settings =
        "[Ogolne]\r\nSchemat=-1\r\nUstawienia_C=4\r\nUstawienia_X=10\r\nUstawienia_Y=8\r\n"
        "Ustawienia_A=0\r\nUstawienia_S=1\r\nUstawienia_R=4\r\nGracz=Ala\r\n";
    const std::string otherSection = "[Wynik_3_5_8_8_1_1]\r\nLiczba=1\r\nWynik_1=7000,55\r\n";
    WriteProfile(settings + std::string("[") + kSection +
                 "]\r\nLiczba=2\r\nWynik_1=312,918\r\nWynik_2=90,77\r\n" + otherSection);
    g_settings.scheme = kCustomScheme;
    g_settings.colors = 4;
    g_settings.columns = 10;
    g_settings.rows = 8;
    g_settings.refill = 0;
    g_settings.shiftRight = 1;

    CBoard board;
    SeedRandom(11);
    board.NewGame();
    EXPECT_EQ(board.scores.list, (std::vector<int32_t>{312, 90}));
    int32_t moves = 0;
    while (board.active != 0) {
        bool played = false;
        for (int32_t cell = 0; cell < 80 && !played; ++cell) {
            played = board.PlayMove(cell % 10, cell / 10);
        }
        ASSERT_TRUE(played);
        ++moves;
    }
    const std::string record = EncodeRecord(board.scores.record, 10, 8);
    ASSERT_EQ(board.scores.record.moves.size(), static_cast<std::size_t>(moves));
    ASSERT_FALSE(board.scores.Add(board.total));

    const profile::Snapshot file;
    const std::string entry = file.ReadString(kSection, "Wynik_3", "", 200);
    EXPECT_EQ(entry.substr(0, entry.find(',')), std::to_string(board.total));
    EXPECT_EQ(ReadProfile(), settings + "Klucz=" + PlayerKey() + "\r\n[" + kSection +
                                 "]\r\nLiczba=3\r\nWynik_1=312,918\r\nWynik_2=90,77\r\nWynik_3=" +
                                 entry + "\r\nZapis_3=" + record + "\r\n" + otherSection);
    board.NewGame();
    EXPECT_EQ(board.scores.list.size(), 3u);
}

// Near the size past which the game no longer reads its profile, a finished game keeps its score
// and leaves its record out. The profile has its key already, which would take some of the room.
TEST_F(ScoreRecord, AProfileNearItsSizeLimitTakesTheScoreWithoutTheRecord) {
    for (const bool nearTheLimit : {false, true}) {
        SCOPED_TRACE(nearTheLimit);
        const std::size_t padding = profile::kMaxFileSize - (nearTheLimit ? 100 : 100'000);
        WriteProfile("[Ogolne]\r\nKlucz=k\r\n;" + std::string(padding, 'x') + "\r\n");
        CScoreBook book;
        LoadCustomBook(book);
        book.record = TwoMoves();
        ASSERT_FALSE(book.Add(40));
        const profile::Snapshot file;
        EXPECT_EQ(file.ReadInt(kSection, "Wynik_1", 0), 40);
        EXPECT_EQ(file.ReadString(kSection, "Zapis_1", "-", 100), nearTheLimit ? "-" : "123:AABP");
    }
}
