// Random games played to the end under each combination of the two optional rules: every move
// must leave the board settled and add the points of the group it removed.
#include <random>

#include "BoardFixture.h"
#include "game/Random.h"

namespace {

struct Rules {
    int32_t refill;
    int32_t shiftRight;
};

class RandomGames : public BoardFixture, public ::testing::WithParamInterface<Rules> {
  protected:
    std::vector<std::pair<int32_t, int32_t>> MovableCells() const {
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (int32_t row = 0; row < g_settings.rows; ++row) {
            for (int32_t column = 0; column < g_settings.columns; ++column) {
                if (board.HasSameNeighbour(column, row)) cells.emplace_back(column, row);
            }
        }
        return cells;
    }
};

// Far more moves than any of these games takes; reaching it would mean a game that never ends.
constexpr int kMoveLimit = 10'000;

TEST_P(RandomGames, KeepTheBoardSettledAfterEveryMove) {
    std::mt19937 player(99);
    for (uint32_t game = 0; game < 40; ++game) {
        g_settings.columns = std::uniform_int_distribution(4, 12)(player);
        g_settings.rows = std::uniform_int_distribution(5, 12)(player);
        g_settings.colors = std::uniform_int_distribution(3, 5)(player);
        SetRules(GetParam().refill, GetParam().shiftRight);
        SeedRandom(game);
        board.NewGame();

        int64_t expectedTotal = 0;
        int moves = 0;
        for (auto movable = MovableCells(); !movable.empty(); movable = MovableCells()) {
            SCOPED_TRACE(testing::Message() << "game " << game << ", move " << moves);
            ASSERT_EQ(board.active, 1);
            ASSERT_LT(++moves, kMoveLimit);
            const auto [column, row] =
                movable[std::uniform_int_distribution<size_t>(0, movable.size() - 1)(player)];
            const int64_t size = static_cast<int64_t>(PlainGroup(board, column, row).size());

            ASSERT_TRUE(board.PlayMove(column, row));
            expectedTotal += size * (size - 1);
            ASSERT_EQ(board.total, expectedTotal);
            ASSERT_EQ(SettlingFault(), "");
        }
        // A dealt board without a move stays in play; a move that leaves none ends the game.
        EXPECT_EQ(board.active, moves > 0 ? 0 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Game, RandomGames,
                         ::testing::Values(Rules{0, 0}, Rules{1, 0}, Rules{0, 1}, Rules{1, 1}),
                         [](const auto& testCase) {
                             return std::string(testCase.param.refill ? "Refill" : "NoRefill") +
                                    (testCase.param.shiftRight ? "ShiftRight" : "NoShift");
                         });

}  // namespace
