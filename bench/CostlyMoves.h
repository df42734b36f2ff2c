// The moves that make a replay cost the most: a cell of the smallest group, so the board stays
// full (every move then shifts and checks every cell) and the game goes on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/Board.h"
#include "game/CellReference.h"

inline uint32_t SmallestGroup(CBoard& board, int32_t columns, int32_t rows) {
    GroupList group;
    uint32_t smallest = 0;
    std::size_t size = SIZE_MAX;
    for (int32_t row = 0; row < rows && size > 2; ++row) {
        for (int32_t column = 0; column < columns && size > 2; ++column) {
            if (!board.HasSameNeighbour(column, row)) continue;
            board.FindGroup(column, row, group);
            if (group.size() < size) {
                size = group.size();
                smallest = CellReference(column, row);
            }
        }
    }
    return smallest;
}
