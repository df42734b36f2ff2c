// The game's rules for the replay page: the page deals and plays through these calls, so what it
// shows is what the game and the collector compute. Plain C exports keep the module and its
// loader small.
#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/Board.h"
#include "game/GameRecord.h"
#include "game/Random.h"
#include "game/Replay.h"

namespace {

CBoard g_board;
PlayRules g_rules{};
GameRecord g_record;
ReplayVerdict g_verdict{};

}  // namespace

extern "C" {

// Takes the rules and the record in the text the collector stores; the number of moves, or -1
// when the text is no record of a game on that board.
EMSCRIPTEN_KEEPALIVE int32_t LoadGame(int32_t colors, int32_t columns, int32_t rows, int32_t refill,
                                      int32_t shiftRight, const char* recordText) {
    g_rules = {colors, columns, rows, refill, shiftRight};
    const std::optional<GameRecord> record = DecodeRecord(recordText, columns, rows);
    if (!record) return -1;
    g_record = *record;
    return static_cast<int32_t>(g_record.moves.size());
}

// Deals the loaded game's board afresh.
EMSCRIPTEN_KEEPALIVE void Deal() { DealFromState(g_board, g_rules, g_record.dealState); }

// Plays the loaded game's move `index` (from 0); the points it scored, or -1 when it removed
// nothing.
EMSCRIPTEN_KEEPALIVE int32_t PlayRecordedMove(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= g_record.moves.size()) return -1;
    const uint32_t cell = g_record.moves[static_cast<size_t>(index)];
    const int32_t before = g_board.total;
    if (!g_board.PlayMove(ColumnOf(cell), RowOf(cell))) return -1;
    return g_board.total - before;
}

EMSCRIPTEN_KEEPALIVE int32_t Cell(int32_t column, int32_t row) {
    return g_board.GetCell(column, row);
}
EMSCRIPTEN_KEEPALIVE int32_t Total() { return g_board.total; }
EMSCRIPTEN_KEEPALIVE int32_t Active() { return g_board.active; }

// The whole loaded game as the collector verifies it; its end as ReplayEnd numbers it.
EMSCRIPTEN_KEEPALIVE int32_t ReplayLoaded() {
    g_verdict = Replay(g_board, g_rules, g_record);
    return static_cast<int32_t>(g_verdict.end);
}
EMSCRIPTEN_KEEPALIVE int32_t VerdictTotal() { return g_verdict.total; }
// A double holds every number after the comma (three draws below 2^15 each) exactly, and
// JavaScript takes it without BigInt.
EMSCRIPTEN_KEEPALIVE double VerdictEntryTag() { return static_cast<double>(g_verdict.entryTag); }
}
