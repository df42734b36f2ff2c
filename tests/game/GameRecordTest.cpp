// The record of a game: what the board feeds it, its text in the profile, and that replaying it
// plays the same game.
#include <optional>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "game/GameRecord.h"
#include "game/Random.h"
#include "game/Replay.h"

namespace {

using Moves = std::vector<uint32_t>;

// The last cell, in reading order, that has a neighbour of its colour: a move that changes the
// board differently from game to game.
std::pair<int32_t, int32_t> SomeMove(const CBoard& board) {
    for (int32_t row = g_settings.rows - 1; row >= 0; --row) {
        for (int32_t column = g_settings.columns - 1; column >= 0; --column) {
            if (board.HasSameNeighbour(column, row)) return {column, row};
        }
    }
    return {-1, -1};
}

struct EncodingCase {
    const char* name;
    int32_t columns;
    int32_t rows;
    uint32_t state;
    Moves moves;
    std::string text;
};

class RecordText : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(RecordText, EncodesAndDecodesBack) {
    const EncodingCase& test = GetParam();
    GameRecord record;
    record.Start(test.state);
    record.moves = test.moves;
    EXPECT_EQ(EncodeRecord(record, test.columns, test.rows), test.text);
    const std::optional<GameRecord> decoded = DecodeRecord(test.text, test.columns, test.rows);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->dealState, test.state);
    EXPECT_EQ(decoded->moves, test.moves);
}

// Index row × columns + column: on 10 x 8, (9, 7) is 79 = 1·64 + 15; on 64 x 64 the last cell
// is 4095, the largest two digits hold; 100 x 100 takes three, its last cell 9999 = 2·4096 +
// 28·64 + 15.
INSTANTIATE_TEST_SUITE_P(
    Boards, RecordText,
    ::testing::Values(EncodingCase{"NoMoves", 10, 8, 1, {}, "1:"},
                      EncodingCase{"SmallBoard",
                                   10,
                                   8,
                                   2147483646,
                                   {CellReference(0, 0), CellReference(9, 7)},
                                   "2147483646:AABP"},
                      EncodingCase{"LargestTwoDigitBoard",
                                   64,
                                   64,
                                   77,
                                   {CellReference(63, 63), CellReference(1, 0)},
                                   "77:__AB"},
                      EncodingCase{"LargestBoard",
                                   100,
                                   100,
                                   12345,
                                   {CellReference(99, 99), CellReference(0, 1)},
                                   "12345:CcPABk"}),
    [](const auto& testCase) { return testCase.param.name; });

struct BadText {
    const char* name;
    const char* text;
};

class UnreadableRecord : public ::testing::TestWithParam<BadText> {};

TEST_P(UnreadableRecord, GivesNothing) {
    EXPECT_FALSE(DecodeRecord(GetParam().text, 10, 8)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnreadableRecord,
    ::testing::Values(BadText{"Empty", ""}, BadText{"NoSeparator", "123"},
                      BadText{"NoState", ":AA"}, BadText{"StateZero", "0:AA"},
                      BadText{"LeadingZero", "01:AA"}, BadText{"StateTooLarge", "2147483647:AA"},
                      BadText{"StateHuge", "99999999999999999999:AA"},
                      BadText{"SignedState", "-5:AA"}, BadText{"HalfAMove", "5:AAA"},
                      BadText{"ForeignDigit", "5:A="}, BadText{"CellOffTheBoard", "5:BQ"},
                      BadText{"SecondSeparator", "5:AA:AA"}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(RecordLength, MoreMovesThanTheLimitAreUnreadable) {
    const std::string longest = "5:" + std::string(2 * kMaxRecordedMoves, 'A');
    EXPECT_TRUE(DecodeRecord(longest, 10, 8));
    EXPECT_FALSE(DecodeRecord(longest + "AA", 10, 8));
}

TEST(RecordLength, AGameOutgrowingTheLimitKeepsNoRecord) {
    GameRecord record;
    record.Start(9);
    for (std::size_t i = 0; i < kMaxRecordedMoves; ++i) record.AddMove(CellReference(1, 1));
    EXPECT_TRUE(record.kept);
    record.AddMove(CellReference(1, 1));
    EXPECT_FALSE(record.kept);
    EXPECT_TRUE(record.moves.empty());
    record.AddMove(CellReference(1, 1));  // stays without one until the next deal
    EXPECT_TRUE(record.moves.empty());
    record.Start(10);
    EXPECT_TRUE(record.kept);
}

using Recording = BoardFixture;

// Every move the board accepts is recorded and nothing else is; replaying the record from its
// state on a fresh board gives the same board, score and end at every step.
TEST_F(Recording, ABoardReplayedFromItsRecordPlaysTheSameGame) {
    for (const auto& [refill, shiftRight] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        g_settings.columns = 12;
        g_settings.rows = 9;
        g_settings.colors = 3;
        SetRules(refill, shiftRight);
        SeedRandom(static_cast<uint32_t>(100 + refill * 2 + shiftRight));
        NextRandom();  // the deal starts wherever the generator happens to stand
        board.NewGame();
        const uint32_t state = board.scores.record.dealState;
        std::vector<Picture> pictures;
        Moves played;
        EXPECT_FALSE(board.PlayMove(-1, 0));
        for (int step = 0; step < 200 && board.active != 0; ++step) {
            const auto [column, row] = SomeMove(board);
            EXPECT_FALSE(board.PlayMove(g_settings.columns, 0));
            ASSERT_TRUE(board.PlayMove(column, row));
            played.push_back(CellReference(column, row));
            pictures.push_back(BoardPicture());
        }
        EXPECT_EQ(board.scores.record.moves, played);
        const int32_t total = board.total;

        const std::optional<GameRecord> decoded =
            DecodeRecord(EncodeRecord(board.scores.record, g_settings.columns, g_settings.rows),
                         g_settings.columns, g_settings.rows);
        ASSERT_TRUE(decoded);
        CBoard replay;
        DealFromState(replay, CurrentRules(), decoded->dealState);
        EXPECT_EQ(decoded->dealState, state);
        for (std::size_t i = 0; i < decoded->moves.size(); ++i) {
            const uint32_t cell = decoded->moves[i];
            ASSERT_TRUE(replay.PlayMove(ColumnOf(cell), RowOf(cell)));
            ASSERT_EQ(PictureOf(replay), pictures[i]) << "move " << i;
        }
        EXPECT_EQ(replay.total, total);
        EXPECT_EQ(replay.active, board.active);
    }
}

TEST_F(Recording, ANewDealStartsANewRecord) {
    SeedRandom(3);
    board.NewGame();
    const auto [column, row] = SomeMove(board);
    ASSERT_TRUE(board.PlayMove(column, row));
    const uint32_t firstState = board.scores.record.dealState;
    board.NewGame();
    EXPECT_TRUE(board.scores.record.kept);
    EXPECT_TRUE(board.scores.record.moves.empty());
    EXPECT_NE(board.scores.record.dealState, firstState);
    const Picture dealt = BoardPicture();
    DealFromState(board, CurrentRules(), board.scores.record.dealState);
    EXPECT_EQ(BoardPicture(), dealt);
}

}  // namespace
