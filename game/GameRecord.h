#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Longest game that keeps its record. A game without refill ends within columns × rows / 2
// moves, at most 5,000 on the largest board, so every such game fits; a refilled game can go on
// without end (on the 72 × 48 preset, games that always take the lowest group last about 9,000
// moves), and one that outlasts this keeps its score but no record.
inline constexpr std::size_t kMaxRecordedMoves = 50'000;

// What replays one game exactly, together with its combination of settings: the generator's
// state at the deal and every click that removed a group, in order.
struct GameRecord {
    uint32_t dealState = 0;
    std::vector<uint32_t> moves;  // as CellReference packs them
    bool kept = false;            // false before the first deal and once the game outgrew the limit

    void Start(uint32_t state);
    void AddMove(uint32_t cell);
};

// How many base-64 digits one move takes in a record of a board of that size: 2 or 3.
std::size_t DigitsPerMove(int32_t columns, int32_t rows);

// "<state>:<moves>": the state in decimal, then each move as the index row × columns + column
// in base 64 ("A-Za-z0-9-_"), two digits per move on boards of up to 4,096 cells, three on
// larger ones.
std::string EncodeRecord(const GameRecord& record, int32_t columns, int32_t rows);
// The record in a text EncodeRecord writes for a board of that size; nothing for any other text
// (a state outside the generator's range, a cell off the board, more moves than the limit).
std::optional<GameRecord> DecodeRecord(std::string_view text, int32_t columns, int32_t rows);
