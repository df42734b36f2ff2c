// Dealing, moves and their scores, the collapse after a move with its two optional rules, the end
// of the game and the hover points.
#include <limits>
#include <new>
#include <set>
#include <vector>

#include "BoardFixture.h"
#include "game/Random.h"

namespace {

using Game = BoardFixture;

// One draw per call. The remainder is taken before the additions, so with 5 colours the result
// runs from '1' to '5' and never gives '0'.
char DrawColour() { return static_cast<char>('0' + NextRandom() % g_settings.colors + 1); }

// What FillColumn draws, in its order: the height first, then the colours from the bottom up.
void DrawColumn(Picture& picture, int32_t column) {
    // With 4 rows the remainder 0 to 3 becomes a height of 1 to 4, so a filled column holds at
    // least one ball. Pictures are indexed row first with row 0 at the top, hence the count back
    // from rows - 1.
    const int32_t rows = g_settings.rows;
    const int32_t height = NextRandom() % rows + 1;
    for (int32_t i = 0; i < height; ++i) picture[rows - 1 - i][column] = DrawColour();
}

TEST_F(Game, NewGameDealsColumnAfterColumnFromTheTopLeft) {
    g_settings.columns = 3;
    g_settings.rows = 4;
    g_settings.colors = 5;
    // Leftovers of an earlier game, so that the zeros expected below can only come from NewGame.
    board.total = 12;
    board.hoverPoints = 6;
    SeedRandom(77);
    board.NewGame();

    // Seeding again with the same number repeats the draws NewGame consumed, so the expected board
    // is built without reading the real one. The column loop has to be the outer one: the other
    // nesting would hand the same draws to different cells.
    SeedRandom(77);
    Picture expected(4, "...");
    for (int32_t column = 0; column < 3; ++column) {
        for (int32_t row = 0; row < 4; ++row) expected[row][column] = DrawColour();
    }
    EXPECT_EQ(BoardPicture(), expected);
    EXPECT_EQ(board.total, 0);
    EXPECT_EQ(board.hoverPoints, 0);
    EXPECT_EQ(board.active, 1);
}

TEST_F(Game, NewGameLoadsTheScoresOfTheCurrentSettings) {
    g_settings.scheme = kCustomScheme;
    SetRules(1, 0);
    board.NewGame();
    board.scores.Add(312);
    // The second deal reads the list back for the same settings and has to find the score just
    // added.
    board.NewGame();
    EXPECT_EQ(board.scores.list, (std::vector<int32_t>{312}));
    EXPECT_EQ(board.scores.colors, g_settings.colors);
    EXPECT_EQ(board.scores.columns, g_settings.columns);
    EXPECT_EQ(board.scores.rows, g_settings.rows);
    EXPECT_EQ(board.scores.refill, 1);
    EXPECT_EQ(board.scores.shiftRight, 0);

    // One column more counts as other settings with a list of their own, so the 312 must not show
    // up here.
    g_settings.columns += 1;
    board.NewGame();
    EXPECT_TRUE(board.scores.list.empty());
}

// One move and its outcome. Pictures list the rows from top to bottom with '.' for an empty cell;
// points is the board's total after the move.
struct MoveCase {
    const char* name;
    Picture picture;
    int32_t column;
    int32_t row;
    Picture expected;
    int32_t points;
};

class Collapse : public BoardFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Collapse, BallsFallAndEmptyColumnsCloseToTheRight) {
    const MoveCase& test = GetParam();
    SetBoard(test.picture);
    ASSERT_TRUE(board.PlayMove(test.column, test.row));
    EXPECT_EQ(BoardPicture(), test.expected);
    EXPECT_EQ(board.total, test.points);
}

// In the last case the click takes the three 2s of the bottom row for 3 * 2 = 6 points. The 6
// above them drops one row, columns 1 and 3 are left empty, and the columns starting with 3, 6 and
// 7 close up at the right edge in their old order.
INSTANTIATE_TEST_SUITE_P(
    Game, Collapse,
    ::testing::Values(
        // Column 2 holds empty, red, blue, red; the blue goes with its neighbour in column 3.
        MoveCase{"UpperBallFallsIntoTheGap",
                 {"56..", "651.", "5622", "6514"},
                 2,
                 2,
                 {"56..", "65..", "561.", "6514"},
                 2},
        MoveCase{"TwoGapsInOneColumnKeepTheOrder",
                 {"3.", "11", "41", "11", "56"},
                 1,
                 2,
                 {"..", "..", "3.", "4.", "56"},
                 20},
        MoveCase{"EmptiedColumnTakesTheColumnOnItsLeft",
                 {"32...", "42.5.", "52678"},
                 1,
                 0,
                 {".3...", ".4.5.", ".5678"},
                 6},
        MoveCase{"SeveralEmptiedColumnsKeepTheFilledOnesInOrder",
                 {"3.6..", "42227"},
                 1,
                 1,
                 {"..3..", "..467"},
                 6}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(Game, RefillFillsTheColumnLeftEmptyByTheClosing) {
    SetBoard({"32...", "42.5.", "52678"});
    SetRules(1, 0);
    // Seeded right before the move, so that the first draw inside it is the height of the refilled
    // column.
    SeedRandom(5);
    ASSERT_TRUE(board.PlayMove(1, 0));

    SeedRandom(5);
    Picture expected = {".3...", ".4.5.", ".5678"};
    // Only column 0 is refilled. Column 2 has room above its single 6 but is not empty, so it gets
    // nothing.
    DrawColumn(expected, 0);
    EXPECT_EQ(BoardPicture(), expected);
}

TEST_F(Game, ClearingTheLastBallsEndsTheGameWithAnEmptyBoard) {
    SetBoard({"..", "..", "11"});
    ASSERT_TRUE(board.PlayMove(0, 2));
    EXPECT_EQ(BoardPicture(), (Picture{"..", "..", ".."}));
    EXPECT_EQ(board.active, 0);
    EXPECT_EQ(board.total, 2);
}

TEST_F(Game, ClearingTheLastBallsWithRefillFillsEveryColumnFromTheRight) {
    SetBoard({"...", "...", "111"}, 4);
    SetRules(1, 0);
    SeedRandom(31);
    ASSERT_TRUE(board.PlayMove(1, 2));

    SeedRandom(31);
    Picture expected = {"...", "...", "..."};
    // The order decides which draws go to which column: the rightmost column takes its height and
    // colours first.
    for (const int32_t column : {2, 1, 0}) DrawColumn(expected, column);
    EXPECT_EQ(BoardPicture(), expected);
    // The refill is random and may happen to contain no group, in which case the game is over at
    // once. The expected state is therefore worked out from the board.
    EXPECT_EQ(board.active, board.HasNoMoves() ? 0 : 1);
}

TEST_F(Game, FillColumnDrawsTheHeightAndThenTheColoursFromTheBottomUp) {
    SetBoard({"..", "..", "..", ".."}, 3);
    std::set<int32_t> heights;
    for (uint32_t seed = 0; seed < 100; ++seed) {
        // Column 1 is emptied before each seed, otherwise balls of the previous fill could remain
        // above a lower new one.
        for (int32_t row = 0; row < 4; ++row) board.SetCell(1, row, 0);
        SeedRandom(seed);
        board.FillColumn(1);

        SeedRandom(seed);
        Picture expected = {"..", "..", "..", ".."};
        DrawColumn(expected, 1);
        ASSERT_EQ(BoardPicture(), expected) << "seed " << seed;
        // Column 0 stays empty, so a row reads ".." exactly where column 1 has no ball. Two such
        // rows out of four mean a height of 2.
        heights.insert(
            static_cast<int32_t>(4 - std::count(expected.begin(), expected.end(), "..")));
    }
    // Both ends of the range must turn up over the hundred seeds: a single ball and a full column.
    EXPECT_EQ(heights, (std::set<int32_t>{1, 2, 3, 4}));
}

TEST_F(Game, ShiftRowsRightSlidesEveryRowAgainstTheRightEdge) {
    SetBoard({"1.2.", ".3.4", "5...", "....", "6789"});
    board.ShiftRowsRight();
    // Gaps between balls close as well and the order is kept, so "1.2." becomes "..12". Full and
    // empty rows stay as they are.
    EXPECT_EQ(BoardPicture(), (Picture{"..12", "..34", "...5", "....", "6789"}));
}

// Two emptied columns are refilled, the left one taller; only with the rows sliding after the
// refill does its top ball move right, over the shorter refilled column.
struct RulesCase {
    int32_t shiftRight;
    bool slides;
};

class BothRules : public BoardFixture, public ::testing::WithParamInterface<RulesCase> {};

TEST_P(BothRules, RowsSlideAgainAfterTheRefill) {
    // Needed before DrawColour is called below, which reads it; the SetBoard call comes only
    // afterwards.
    g_settings.colors = 4;
    // A seed whose draws give the right column height 1 and the left one height 2.
    uint32_t seed = 0;
    // The move will draw the right column's height, its colours, then the left column's height.
    // With a right height of 1 there is exactly one colour in between, which the bare NextRandom
    // call skips. The remainder by 2 matches the two rows of the board.
    for (;; ++seed) {
        SeedRandom(seed);
        const int32_t rightHeight = NextRandom() % 2 + 1;
        NextRandom();
        const int32_t leftHeight = NextRandom() % 2 + 1;
        if (rightHeight == 1 && leftHeight == 2) break;
    }
    SeedRandom(seed);
    // Walks through the same five draws again, this time keeping the colours. The bare calls step
    // over the two heights, and the left column's bottom ball is drawn before its top one.
    NextRandom();
    const char right = DrawColour();
    NextRandom();
    const char leftBottom = DrawColour();
    const char leftTop = DrawColour();

    SetBoard({"..2", "113"}, 4);
    SetRules(1, GetParam().shiftRight);
    SeedRandom(seed);
    // Takes the two 1s and empties columns 0 and 1. After the refill the top row holds leftTop, a
    // gap and the 2; sliding moves leftTop into that gap, while the full bottom row cannot change.
    ASSERT_TRUE(board.PlayMove(0, 1));

    const Picture expected =
        GetParam().slides
            ? Picture{std::string{'.', leftTop, '2'}, std::string{leftBottom, right, '3'}}
            : Picture{std::string{leftTop, '.', '2'}, std::string{leftBottom, right, '3'}};
    EXPECT_EQ(BoardPicture(), expected);
}

INSTANTIATE_TEST_SUITE_P(Game, BothRules,
                         ::testing::Values(RulesCase{0, false}, RulesCase{1, true}),
                         [](const auto& testCase) {
                             return testCase.param.shiftRight ? "RefillAndShift" : "RefillOnly";
                         });

class Scoring : public BoardFixture,
                public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {};

TEST_P(Scoring, GroupOfNBallsScoresNTimesNMinusOne) {
    const auto [size, points] = GetParam();
    // Size 3 gives the single row "1112". The closing 2 has another colour, so the group is
    // exactly as large as the parameter says.
    SetBoard({std::string(size, '1') + "2"});
    ASSERT_TRUE(board.PlayMove(0, 0));
    EXPECT_EQ(board.total, points);
}

INSTANTIATE_TEST_SUITE_P(Game, Scoring,
                         ::testing::Values(std::pair(2, 2), std::pair(3, 6), std::pair(4, 12),
                                           std::pair(5, 20), std::pair(10, 90)));

TEST_F(Game, TotalAddsUpTheMovesAndTheLastMoveEndsTheGame) {
    SetBoard({"23........", "24........", "1111111111"});
    ASSERT_TRUE(board.PlayMove(0, 0));
    EXPECT_EQ(board.total, 2);
    EXPECT_EQ(board.active, 1);

    // The first move left a 1 in every column, so nothing has closed up yet and all ten go at
    // once: 2 + 10 * 9 = 92. The 3 and the 4 then fall, and their column moves from 1 to 9.
    ASSERT_TRUE(board.PlayMove(5, 2));
    EXPECT_EQ(board.total, 92);
    EXPECT_EQ(board.active, 0);
    EXPECT_EQ(BoardPicture(), (Picture{"..........", ".........3", ".........4"}));

    // Once over, not even a group that appears is played.
    board.SetCell(8, 2, 4);
    EXPECT_FALSE(board.PlayMove(8, 2));
    EXPECT_EQ(board.total, 92);
    EXPECT_EQ(board.GetCell(8, 2), 4);
}

TEST_F(Game, TotalStopsAtTheLargestScoreInsteadOfWrapping) {
    SetBoard({"113"});
    // The pair is worth 2 points, one more than there is room for below the limit.
    board.total = std::numeric_limits<int32_t>::max() - 1;
    ASSERT_TRUE(board.PlayMove(0, 0));
    EXPECT_EQ(board.total, std::numeric_limits<int32_t>::max());
}

class IgnoredClick : public BoardFixture,
                     public ::testing::WithParamInterface<std::pair<int32_t, int32_t>> {};

TEST_P(IgnoredClick, ChangesNothing) {
    // The pairs of 1s and 3s keep the board playable, so active has to stay 1. The 2 at (1, 1)
    // touches another 2 only diagonally, which does not make a group.
    const Picture picture = {"..1", ".21", "233"};
    SetBoard(picture);
    const auto [column, row] = GetParam();
    EXPECT_FALSE(board.PlayMove(column, row));
    EXPECT_EQ(BoardPicture(), picture);
    EXPECT_EQ(board.total, 0);
    EXPECT_EQ(board.active, 1);
}

// A ball without a same-coloured neighbour, an empty cell, the status band below the board and
// the other sides off the board.
INSTANTIATE_TEST_SUITE_P(Game, IgnoredClick,
                         ::testing::Values(std::pair(1, 1), std::pair(0, 0), std::pair(0, 3),
                                           std::pair(0, 40), std::pair(3, 2), std::pair(-1, 2),
                                           std::pair(2, -1)));

struct HoverCase {
    int32_t column;
    int32_t row;
    int32_t points;
};

class Hover : public BoardFixture, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(Hover, GivesThePointsOfTheGroupUnderThePointer) {
    const Picture picture = {"11...", "1.2..", "11.3."};
    SetBoard(picture);
    // A value no group can score, so that the zeros in the cases must really be written by
    // UpdateHover.
    board.hoverPoints = -1;
    board.UpdateHover(GetParam().column, GetParam().row);
    EXPECT_EQ(board.hoverPoints, GetParam().points);
    EXPECT_EQ(BoardPicture(), picture);
}

// The five 1s hang together through column 0 and give 5 * 4 = 20, also when pointed at from the
// end of the bottom row.
INSTANTIATE_TEST_SUITE_P(Game, Hover,
                         ::testing::Values(HoverCase{1, 2, 20}, HoverCase{2, 1, 0},
                                           HoverCase{4, 0, 0}, HoverCase{5, 0, 0},
                                           HoverCase{0, 3, 0}, HoverCase{-1, -1, 0}));

TEST_F(Game, HoverKeepsItsValueThroughAClickAndIsZeroOnceTheGameIsOver) {
    SetBoard({"1.", "11"});
    board.UpdateHover(0, 0);
    ASSERT_EQ(board.hoverPoints, 6);
    ASSERT_TRUE(board.PlayMove(0, 0));
    EXPECT_EQ(board.hoverPoints, 6);
    ASSERT_EQ(board.active, 0);

    // Puts a new pair on the emptied board. Without it the zero below could come from pointing at
    // an empty cell instead of from the game being over.
    board.SetCell(0, 1, 2);
    board.SetCell(1, 1, 2);
    board.UpdateHover(0, 1);
    EXPECT_EQ(board.hoverPoints, 0);
}

TEST_F(Game, WholeHundredByHundredBoardOfOneColourGoesInOneMove) {
    g_settings.columns = 100;
    g_settings.rows = 100;
    g_settings.colors = 1;
    board.NewGame();
    board.UpdateHover(99, 99);
    // 99,990,000 points, which still fits into 32 bits.
    EXPECT_EQ(board.hoverPoints, 10'000 * 9'999);
    ASSERT_TRUE(board.PlayMove(0, 0));
    EXPECT_EQ(board.total, 10'000 * 9'999);
    EXPECT_EQ(board.active, 0);
    EXPECT_EQ(BoardPicture(), Picture(100, std::string(100, '.')));

    // Now the emptied columns are refilled with random heights, so there is no fixed picture to
    // compare with. The same total again also shows that NewGame cleared the first one.
    SetRules(1, 1);
    board.NewGame();
    ASSERT_TRUE(board.PlayMove(42, 99));
    EXPECT_EQ(board.total, 10'000 * 9'999);
    EXPECT_EQ(SettlingFault(), "");
}

#if !defined(__SANITIZE_ADDRESS__)
// A board far too large to allocate (AddressSanitizer stops the program on such a request instead
// of failing it). The old arrays no longer fit the settings, so the board must not play them.
TEST_F(Game, FailedNewGameLeavesNothingToPlay) {
    // Both rows hold a pair, so the refused move further down is due to the game being inactive
    // and not to a lack of groups.
    SetBoard({"11", "22"});
    g_settings.columns = 1 << 29;
    g_settings.rows = 1 << 29;
    EXPECT_THROW(board.NewGame(), std::bad_alloc);
    // The exception cuts NewGame short, so the board has to be inactive even on that path.
    EXPECT_EQ(board.active, 0);
    EXPECT_FALSE(board.PlayMove(0, 0));
    board.UpdateHover(0, 0);
    EXPECT_EQ(board.hoverPoints, 0);

    // A failed deal is not final: the same board object can be dealt again once the settings fit.
    g_settings.columns = 2;
    g_settings.rows = 2;
    board.NewGame();
    EXPECT_EQ(board.active, 1);
}
#endif

// Two copies of the game started within the same second must not deal the same boards.
TEST(RandomSeed, ClockSeedsDifferWithinOneSecondAndDrawsStayInRange) {
    std::set<std::vector<int32_t>> openings;
    for (int run = 0; run < 5; ++run) {
        SeedRandomFromClock();
        std::vector<int32_t> draws(4);
        for (int32_t& draw : draws) draw = NextRandom();
        for (const int32_t draw : draws) {
            // Draws must not be negative, because column heights and colours are taken from their
            // remainders.
            EXPECT_GE(draw, 0);
            EXPECT_LE(draw, 32767);
        }
        openings.insert(draws);
    }
    // The set drops duplicates, so five entries mean that no two runs began with the same four
    // draws.
    EXPECT_EQ(openings.size(), 5u);
}

}  // namespace
