// Prints the recorded games of the tests' fixtures, and changed copies of them, with what the
// game's own replay makes of each: one line per game, "colours columns rows refill shiftRight
// record end total tag", for the WebAssembly replay to be held against.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "game/Board.h"
#include "game/GameRecord.h"
#include "game/Replay.h"
#include "tests/collector/RecordedGame.h"

namespace {

struct Played {
    PlayRules rules;
    uint32_t seed;
};

// The rules and seeds the game and collector tests play their recorded games with, and the
// largest board, whose record has three digits a move.
const std::vector<Played> kGames = {
    {{3, 10, 8, 0, 0}, 4242},  {{4, 10, 8, 1, 0}, 4242},   {{5, 12, 9, 0, 1}, 4242},
    {{5, 20, 12, 1, 1}, 4242}, {{10, 4, 5, 1, 1}, 4242},   {{4, 10, 8, 0, 1}, 77},
    {{4, 10, 8, 0, 1}, 2026},  {{5, 8, 8, 1, 1}, 1},       {{4, 6, 20, 1, 0}, 9},
    {{3, 100, 100, 0, 0}, 5},  {{4, 72, 48, 1, 1}, 31337},
};

// The game dealt from `seed` and played by taking the last group until it ends.
GameRecord PlayToTheEnd(const Played& game) {
    CBoard board;
    DealFromState(board, game.rules, game.seed);
    board.scores.record.Start(game.seed);
    while (board.active != 0 && collector_test::PlayLastGroup(board)) {
    }
    return board.scores.record;
}

// The record as played, cut short, with a click after the end, and with a click at the top right
// before its first, which throws the rest off the game: every way a replay can end.
std::vector<GameRecord> Variants(const GameRecord& record, const PlayRules& rules) {
    GameRecord cut = record;
    cut.moves.resize(record.moves.size() / 2);
    GameRecord longer = record;
    longer.moves.push_back(record.moves.back());
    GameRecord shifted = record;
    shifted.moves.insert(shifted.moves.begin(), CellReference(rules.columns - 1, 0));
    return {record, cut, longer, shifted};
}

void PrintLine(const PlayRules& rules, const GameRecord& record) {
    CBoard board;
    const ReplayVerdict verdict = Replay(board, rules, record);
    std::cout << rules.colors << ' ' << rules.columns << ' ' << rules.rows << ' ' << rules.refill
              << ' ' << rules.shiftRight << ' ' << EncodeRecord(record, rules.columns, rules.rows)
              << ' ' << static_cast<int>(verdict.end) << ' ' << verdict.total << ' '
              << verdict.entryTag << '\n';
}

}  // namespace

int main() {
    for (const Played& game : kGames) {
        for (const GameRecord& record : Variants(PlayToTheEnd(game), game.rules)) {
            PrintLine(game.rules, record);
        }
    }
    return 0;
}
