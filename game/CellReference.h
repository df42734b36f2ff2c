#pragma once

#include <cstdint>

// A cell as one 32-bit number, the row in the high 16 bits and the column in the low 16 bits:
// what groups list and records keep.
constexpr uint32_t CellReference(int32_t column, int32_t row) {
    return (static_cast<uint32_t>(row) << 16) | (static_cast<uint32_t>(column) & 0xFFFF);
}

constexpr int32_t ColumnOf(uint32_t reference) { return static_cast<int32_t>(reference & 0xFFFF); }

constexpr int32_t RowOf(uint32_t reference) { return static_cast<int32_t>(reference >> 16); }
