// Writes the replay page of one game into a folder, for the browser test and the benchmark: the
// game is dealt from a seed and played by taking the last group, up to a number of moves.
// Usage: write_replay_page DIR FILE COLOURS COLUMNS ROWS REFILL SHIFT_RIGHT SEED MAX_MOVES
// Prints "<moves> <total> <ended 0|1>".
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "collector/ReplayPage.h"
#include "game/Board.h"
#include "game/Replay.h"
#include "tests/collector/RecordedGame.h"

int main(int argc, char** argv) {
    if (argc != 10) {
        std::cerr << "usage: write_replay_page DIR FILE COLOURS COLUMNS ROWS REFILL SHIFT_RIGHT "
                     "SEED MAX_MOVES\n";
        return 2;
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    const Combination combination{kCustomScheme,      std::stoi(args[2]), std::stoi(args[3]),
                                  std::stoi(args[4]), std::stoi(args[5]), std::stoi(args[6])};
    const auto seed = static_cast<uint32_t>(std::stoul(args[7]));
    const std::size_t maxMoves = std::stoul(args[8]);

    CBoard board;
    DealFromState(board, RulesOf(combination), seed);
    board.scores.record.Start(seed);
    while (board.active != 0 && board.scores.record.moves.size() < maxMoves &&
           collector_test::PlayLastGroup(board)) {
    }
    WriteReplayPage(args[0], args[1], combination, board.scores.record);
    std::cout << board.scores.record.moves.size() << ' ' << board.total << ' '
              << (board.active == 0 ? 1 : 0) << '\n';
    return 0;
}
