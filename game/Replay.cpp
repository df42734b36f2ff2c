/*
 * Replays a game through the shared settings and the shared generator, both of which stay changed
 * afterwards.
 */
#include "game/Replay.h"

#include "game/CellReference.h"
#include "game/GameSettings.h"
#include "game/Random.h"

void UseRules(const PlayRules& rules) {
    g_settings.colors = rules.colors;
    g_settings.columns = rules.columns;
    g_settings.rows = rules.rows;
    g_settings.refill = rules.refill;
    g_settings.shiftRight = rules.shiftRight;
}

void DealFromState(CBoard& board, const PlayRules& rules, uint32_t state) {
    UseRules(rules);
    // Seeding comes right before the deal, since any draw in between would give another board.
    SeedRandom(state);
    board.DealNewBoard();
}

ReplayVerdict Replay(CBoard& board, const PlayRules& rules, const GameRecord& record) {
    DealFromState(board, rules, record.dealState);
    for (const uint32_t cell : record.moves) {
        if (board.active == 0) return {ReplayEnd::kClickAfterEnd, board.total, 0};
        if (!board.PlayMove(ColumnOf(cell), RowOf(cell))) {
            return {ReplayEnd::kNoGroup, board.total, 0};
        }
    }
    if (board.active != 0) return {ReplayEnd::kNotEnded, board.total, 0};
    // The tag continues the same draw sequence, so nothing may draw between the last move and
    // this.
    return {ReplayEnd::kEnded, board.total, NextEntryTag()};
}
