// Cells, neighbour tests, the group search, closing a column and the colour census.
#include <random>

#include "BoardFixture.h"
#include "game/Random.h"

namespace {

using Board = BoardFixture;

struct GroupCase {
    const char* name;
    Picture picture;
    int32_t column;
    int32_t row;
    std::vector<uint32_t> expected;
};

class GroupOrder : public BoardFixture, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupOrder, ListsColumnsFromTheLeftEachFromTheTop) {
    const GroupCase& test = GetParam();
    SetBoard(test.picture);
    GroupList list = {CellReference(9, 9)};  // stale contents must go
    board.FindGroup(test.column, test.row, list);
    EXPECT_EQ(list, test.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Board, GroupOrder,
    ::testing::Values(GroupCase{"PairInColumnThree",
                                {"12121", "21212", "12121", "21212", "12121", "21212", "12131",
                                 "21232"},
                                3,
                                7,
                                {CellReference(3, 6), CellReference(3, 7)}},
                      GroupCase{"BentAcrossThreeColumnsStartedAtItsEnd",
                                {"..3...", "..3..3", "..333.", "....3.", "....3."},
                                4,
                                4,
                                {CellReference(2, 0), CellReference(2, 1), CellReference(2, 2),
                                 CellReference(3, 2), CellReference(4, 2), CellReference(4, 3),
                                 CellReference(4, 4)}},
                      // The search must turn back into the row it came from.
                      GroupCase{"HookBackIntoTheRowAbove",
                                {"1.1", "111"},
                                0,
                                0,
                                {CellReference(0, 0), CellReference(0, 1), CellReference(1, 1),
                                 CellReference(2, 0), CellReference(2, 1)}},
                      GroupCase{"Serpentine",
                                {"11111", "....1", "11111", "1....", "11111"},
                                0,
                                0,
                                {CellReference(0, 0), CellReference(0, 2), CellReference(0, 3),
                                 CellReference(0, 4), CellReference(1, 0), CellReference(1, 2),
                                 CellReference(1, 4), CellReference(2, 0), CellReference(2, 2),
                                 CellReference(2, 4), CellReference(3, 0), CellReference(3, 2),
                                 CellReference(3, 4), CellReference(4, 0), CellReference(4, 1),
                                 CellReference(4, 2), CellReference(4, 4)}},
                      GroupCase{"OtherColoursAndEmptyCellsSeparate",
                                {"22.2", "1122", "2211"},
                                3,
                                0,
                                {CellReference(2, 1), CellReference(3, 0), CellReference(3, 1)}}),
    [](const auto& testCase) { return testCase.param.name; });

// Many shapes at once: every group of random boards, against a plain breadth-first search.
TEST_F(Board, FindGroupAgreesWithAPlainSearchOnRandomBoards) {
    std::mt19937 shapes(7);
    for (int trial = 0; trial < 200; ++trial) {
        g_settings.columns = std::uniform_int_distribution(1, 12)(shapes);
        g_settings.rows = std::uniform_int_distribution(1, 12)(shapes);
        g_settings.colors = std::uniform_int_distribution(1, 3)(shapes);
        SeedRandom(static_cast<uint32_t>(trial));
        board.NewGame();
        for (int32_t row = 0; row < g_settings.rows; ++row) {
            for (int32_t column = 0; column < g_settings.columns; ++column) {
                SCOPED_TRACE(testing::Message()
                             << "trial " << trial << " cell " << column << "," << row);
                GroupList list;
                board.FindGroup(column, row, list);
                ASSERT_EQ(list, PlainGroup(board, column, row));
            }
        }
    }
}

// A group of every cell of the largest board would overflow a recursive search's stack.
TEST_F(Board, FindGroupCoversAWholeHundredByHundredBoardOfOneColour) {
    g_settings.columns = 100;
    g_settings.rows = 100;
    g_settings.colors = 1;
    board.NewGame();
    GroupList list;
    board.FindGroup(57, 31, list);
    ASSERT_EQ(list.size(), 10'000u);
    for (size_t i = 0; i < list.size(); ++i) {
        ASSERT_EQ(list[i],
                  CellReference(static_cast<int32_t>(i / 100), static_cast<int32_t>(i % 100)));
    }
}

struct NeighbourCase {
    const char* name;
    Picture picture;
    int32_t column;
    int32_t row;
    bool expected;
};

class SameNeighbour : public BoardFixture, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(SameNeighbour, ComparesOnlyOrthogonalNeighboursOnTheBoard) {
    const NeighbourCase& test = GetParam();
    SetBoard(test.picture);
    EXPECT_EQ(board.HasSameNeighbour(test.column, test.row), test.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Board, SameNeighbour,
    ::testing::Values(NeighbourCase{"EmptyAmongEmpty", {"...", "...", "..."}, 1, 1, false},
                      NeighbourCase{"OnlyDiagonal", {"1.1", ".1.", "1.1"}, 1, 1, false},
                      NeighbourCase{"Left", {"...", "11.", "..."}, 1, 1, true},
                      NeighbourCase{"Right", {"...", ".11", "..."}, 1, 1, true},
                      NeighbourCase{"Up", {".1.", ".1.", "..."}, 1, 1, true},
                      NeighbourCase{"Down", {"...", ".1.", ".1."}, 1, 1, true},
                      NeighbourCase{"AllOtherColours", {".2.", "313", ".2."}, 1, 1, false},
                      // In memory the next row follows the end of a row: no neighbours there.
                      NeighbourCase{"RowEndDoesNotWrapForward", {"..1", "1.."}, 2, 0, false},
                      NeighbourCase{"RowStartDoesNotWrapBack", {"..1", "1.."}, 0, 1, false},
                      NeighbourCase{"BottomRightCorner", {"..", ".1", ".1"}, 1, 2, true},
                      NeighbourCase{"TopLeftCorner", {"12", "2."}, 0, 0, false}),
    [](const auto& testCase) { return testCase.param.name; });

struct NoMovesCase {
    const char* name;
    Picture picture;
    bool expected;
};

class NoMoves : public BoardFixture, public ::testing::WithParamInterface<NoMovesCase> {};

TEST_P(NoMoves, IsTrueOnlyWithoutTwoTouchingBallsOfOneColour) {
    const NoMovesCase& test = GetParam();
    SetBoard(test.picture);
    EXPECT_EQ(board.HasNoMoves(), test.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Board, NoMoves,
    ::testing::Values(NoMovesCase{"EmptyBoard", {"...", "..."}, true},
                      NoMovesCase{"Chequerboard", {"1212", "2121", "1212"}, true},
                      NoMovesCase{"RowEndAgainstNextRowStart", {"..1", "1.."}, true},
                      NoMovesCase{"PairAtTheRightEdge", {"..", "11"}, false},
                      NoMovesCase{"PairInTheBottomRow", {"2.", "31", "31"}, false},
                      NoMovesCase{"PairAtTheTop", {"1.", "1."}, false}),
    [](const auto& testCase) { return testCase.param.name; });

struct CloseCase {
    int32_t column;
    Picture expected;
};

class CloseColumn : public BoardFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseColumn, MovesTheColumnsOnItsLeftOnePlaceRight) {
    SetBoard({"1234", "5678"});
    board.CloseColumn(GetParam().column);
    EXPECT_EQ(BoardPicture(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Board, CloseColumn,
                         ::testing::Values(CloseCase{0, {".234", ".678"}},
                                           CloseCase{2, {".124", ".568"}},
                                           CloseCase{3, {".123", ".567"}}));

TEST_F(Board, IsColumnEmptyLooksAtEveryRow) {
    SetBoard({"1.", "..", ".."});
    EXPECT_FALSE(board.IsColumnEmpty(0));
    EXPECT_TRUE(board.IsColumnEmpty(1));
}

TEST_F(Board, SetCellReturnsTheFormerValue) {
    SetBoard({"1.", "23"});
    EXPECT_EQ(board.SetCell(1, 0, 4), 0);
    EXPECT_EQ(board.SetCell(1, 0, 0), 4);
    EXPECT_EQ(board.GetCell(1, 0), 0);
}

TEST_F(Board, CountColorsGivesOneCountPerColour) {
    SetBoard({"1.3", "33.", "...", "..4"}, 5);
    std::vector<uint32_t> counters = {7, 7, 7, 7, 7, 7, 7, 7};
    board.CountColors(counters);
    EXPECT_EQ(counters, (std::vector<uint32_t>{1, 0, 3, 1, 0}));

    SetBoard({"...", "..."}, 4);
    board.CountColors(counters);
    EXPECT_EQ(counters, (std::vector<uint32_t>{0, 0, 0, 0}));
}

}  // namespace
