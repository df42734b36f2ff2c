// Plays a recorded game again from its deal, so that a score that comes with its record can be
// believed only when the rules themselves end that game with that score.
#pragma once

#include <cstdint>

#include "game/Board.h"
#include "game/GameRecord.h"

// The settings that shape a deal and its moves: what a score section's name tells of a game.
struct PlayRules {
    int32_t colors;
    int32_t columns;
    int32_t rows;
    int32_t refill;
    int32_t shiftRight;
};

// Makes the rules the game's settings; the scheme and the ball size are left alone.
void UseRules(const PlayRules& rules);

// Makes the rules the game's settings and deals `board` from the generator seeded with `state`:
// the board the game dealt when its generator stood there.
void DealFromState(CBoard& board, const PlayRules& rules, uint32_t state);

enum class ReplayEnd {
    kEnded,          // every click removed a group and the game ended right after the last one
    kNoGroup,        // a click removed nothing: a single ball, an empty cell or off the board
    kClickAfterEnd,  // the game ended before the last click
    kNotEnded,       // the game goes on after the last click
};

struct ReplayVerdict {
    ReplayEnd end;
    int32_t total;     // the score where the replay stopped
    int64_t entryTag;  // the number after the comma drawn right after the end; 0 unless kEnded
};

// What replaying costs, in units of one cell visited: every move (and the deal) passes over the
// whole board a few times, and on top of that costs about as much as 200 cells do, which is most
// of a move's cost on a small board (measured by bench/CollectorBench.cpp's BM_ReplayCost: 1.6–5
// ns of CPU a unit on every board size here, with the costliest moves).
inline constexpr int64_t kReplayMoveOverhead = 200;

constexpr int64_t ReplayUnits(int64_t cells, int64_t moves) {
    return (moves + 1) * (cells + kReplayMoveOverhead);
}

// Deals from the record's state with the rules and plays its clicks in order on `board`.
ReplayVerdict Replay(CBoard& board, const PlayRules& rules, const GameRecord& record);
