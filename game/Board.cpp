#include "game/Board.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "game/GameSettings.h"
#include "game/Random.h"

namespace {

// Bits of visitMarks.
constexpr int32_t kVisitedBit = 0x01;
constexpr int32_t kGroupBit = 0x10;

// n×(n−1) for a group of n balls. Scores stop at the largest 32-bit value instead of wrapping
// into negative numbers on an endless refilled game.
int32_t GroupPoints(size_t count) {
    const int64_t n = static_cast<int64_t>(count);
    return static_cast<int32_t>(
        std::min<int64_t>(n * (n - 1), std::numeric_limits<int32_t>::max()));
}

int32_t AddPoints(int32_t total, int32_t points) {
    const int64_t sum = int64_t{total} + points;
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

template <typename T>
void Release(std::vector<T>& array) {
    std::vector<T>().swap(array);
}

int32_t RandomColour() { return NextRandom() % g_settings.colors + 1; }

size_t Index(int32_t column, int32_t row) {
    return static_cast<size_t>(column) +
           static_cast<size_t>(row) * static_cast<size_t>(g_settings.columns);
}

}  // namespace

bool CBoard::IsOnBoard(int32_t column, int32_t row) const {
    return column >= 0 && column < g_settings.columns && row >= 0 && row < g_settings.rows;
}

int32_t& CBoard::At(int32_t column, int32_t row) { return cells[Index(column, row)]; }

int32_t CBoard::At(int32_t column, int32_t row) const { return cells[Index(column, row)]; }

int32_t CBoard::GetCell(int32_t column, int32_t row) const { return At(column, row); }

int32_t CBoard::SetCell(int32_t column, int32_t row, int32_t value) {
    return std::exchange(At(column, row), value);
}

bool CBoard::HasSameNeighbour(int32_t column, int32_t row) const {
    const int32_t colour = At(column, row);
    if (colour == 0) return false;
    return (column > 0 && At(column - 1, row) == colour) ||
           (column + 1 < g_settings.columns && At(column + 1, row) == colour) ||
           (row > 0 && At(column, row - 1) == colour) ||
           (row + 1 < g_settings.rows && At(column, row + 1) == colour);
}

bool CBoard::HasNoMoves() const {
    const int32_t columns = g_settings.columns;
    const int32_t rows = g_settings.rows;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column + 1 < columns; ++column) {
            const int32_t colour = At(column, row);
            if (colour != 0 && At(column + 1, row) == colour) return false;
        }
    }
    for (int32_t column = 0; column < columns; ++column) {
        for (int32_t row = 0; row + 1 < rows; ++row) {
            const int32_t colour = At(column, row);
            if (colour != 0 && At(column, row + 1) == colour) return false;
        }
    }
    return true;
}

void CBoard::FindGroup(int32_t column, int32_t row, GroupList& list) {
    std::fill(columnMarks.begin(), columnMarks.end(), 0);
    std::fill(visitMarks.begin(), visitMarks.end(), 0);
    list.clear();
    columnMarks[static_cast<size_t>(column)] = 1;
    FloodFill(column, row, At(column, row));
    CollectGroup(list);
}

// Works along rows, on the board's own stack rather than the call stack: a group can hold every
// cell of the board. A span (a row's unbroken run of the colour) is marked whole when found; the
// rows above and below it are searched later for the spans that touch it. The marks come out as
// a cell-by-cell depth-first fill leaves them: the visited bit on the group and on every
// neighbour of it, the group bit on the group.
void CBoard::FloodFill(int32_t column, int32_t row, int32_t colour) {
    // Local copies: the compiler can't keep the settings in registers across stores into marks.
    const int32_t columns = g_settings.columns;
    const int32_t rows = g_settings.rows;
    const int32_t* const colours = cells.data();
    int32_t* const marks = visitMarks.data();
    int32_t* const touchedColumns = columnMarks.data();
    FillSpan* const stack = fillStack.data();
    size_t depth = 0;

    // Marks the span through (c, r), found from `parent`, and returns its right end. Each span
    // is taken once, so the stack never holds more entries than the board has cells.
    auto takeSpan = [&](int32_t c, int32_t r, const FillSpan& parent) {
        const int32_t* const rowColours =
            colours + static_cast<size_t>(r) * static_cast<size_t>(columns);
        int32_t* const rowMarks = marks + static_cast<size_t>(r) * static_cast<size_t>(columns);
        int32_t left = c;
        while (left > 0 && rowColours[left - 1] == colour) --left;
        int32_t right = c;
        while (right + 1 < columns && rowColours[right + 1] == colour) ++right;
        for (int32_t x = left; x <= right; ++x) rowMarks[x] |= kVisitedBit | kGroupBit;
        std::fill(touchedColumns + left, touchedColumns + right + 1, 1);
        if (left > 0) rowMarks[left - 1] |= kVisitedBit;
        if (right + 1 < columns) rowMarks[right + 1] |= kVisitedBit;
        stack[depth++] = {left, right, r, parent.left, parent.right, parent.row};
        return right;
    };
    // Cells first..last of row r, next to `span`.
    auto searchRow = [&](const FillSpan& span, int32_t r, int32_t first, int32_t last) {
        const int32_t* const rowColours =
            colours + static_cast<size_t>(r) * static_cast<size_t>(columns);
        int32_t* const rowMarks = marks + static_cast<size_t>(r) * static_cast<size_t>(columns);
        for (int32_t x = first; x <= last; ++x) {
            if (rowColours[x] == colour && (rowMarks[x] & kGroupBit) == 0) {
                x = takeSpan(x, r, span);  // the rest of that span is marked already
            } else {
                rowMarks[x] |= kVisitedBit;
            }
        }
    };
    auto searchNextTo = [&](const FillSpan& span, int32_t r) {
        if (r < 0 || r >= rows) return;
        if (r != span.parentRow) {
            searchRow(span, r, span.left, span.right);
            return;
        }
        // Below or above the span it was found from, every cell is in the group already.
        searchRow(span, r, span.left, std::min(span.right, span.parentLeft - 1));
        searchRow(span, r, std::max(span.left, span.parentRight + 1), span.right);
    };

    marks[Index(column, row)] |= kVisitedBit;
    if (colours[Index(column, row)] != colour) return;
    const FillSpan noParent = {0, -1, -1, 0, -1, -1};
    takeSpan(column, row, noParent);
    while (depth > 0) {
        const FillSpan span = stack[--depth];
        searchNextTo(span, span.row - 1);
        searchNextTo(span, span.row + 1);
    }
}

void CBoard::CollectGroup(GroupList& list) const {
    const int32_t columns = g_settings.columns;
    const int32_t rows = g_settings.rows;
    // Room for every cell of the marked columns first, so the loop below writes without the
    // capacity test of each append; the list is cut to the group's size at the end.
    const auto markedColumns = std::count_if(columnMarks.begin(), columnMarks.end(),
                                             [](int32_t mark) { return mark > 0; });
    list.resize(static_cast<size_t>(markedColumns) * static_cast<size_t>(rows));
    uint32_t* const references = list.data();
    size_t count = 0;
    for (int32_t column = 0; column < columns; ++column) {
        if (columnMarks[static_cast<size_t>(column)] <= 0) continue;
        const int32_t* marks = &visitMarks[static_cast<size_t>(column)];
        for (int32_t row = 0; row < rows; ++row, marks += columns) {
            references[count] = CellReference(column, row);
            count += (*marks & kGroupBit) != 0;
        }
    }
    list.resize(count);
}

bool CBoard::IsColumnEmpty(int32_t column) const {
    // Balls rest on the bottom row, so a filled column answers at its first cell.
    for (int32_t row = g_settings.rows - 1; row >= 0; --row) {
        if (At(column, row) != 0) return false;
    }
    return true;
}

void CBoard::CloseColumn(int32_t column) {
    for (int32_t row = 0; row < g_settings.rows; ++row) {
        int32_t* rowStart = &At(0, row);
        std::copy_backward(rowStart, rowStart + column, rowStart + column + 1);
        rowStart[0] = 0;
    }
}

void CBoard::CountColors(std::vector<uint32_t>& counters) const {
    counters.assign(static_cast<size_t>(g_settings.colors), 0);
    for (const int32_t colour : cells) {
        if (colour != 0) ++counters[static_cast<size_t>(colour - 1)];
    }
}

void CBoard::NewGame() {
    // Taken before the deal's first draw: seeding with it deals this board again.
    const uint32_t dealState = RandomState();
    DealNewBoard();
    scores.Load(g_settings.colors, g_settings.columns, g_settings.rows, g_settings.refill,
                g_settings.shiftRight);
    scores.record.Start(dealState);
}

void CBoard::DealNewBoard() {
    try {
        AllocateArrays();
    } catch (...) {
        // The old arrays no longer fit the settings: keep nothing that could be played on.
        Release(cells);
        Release(columnMarks);
        Release(visitMarks);
        Release(fillStack);
        Release(group);
        active = 0;
        throw;
    }
    Deal();
    total = 0;
    hoverPoints = 0;
    active = 1;
}

void CBoard::AllocateArrays() {
    const size_t columns = static_cast<size_t>(g_settings.columns);
    const size_t cellCount = columns * static_cast<size_t>(g_settings.rows);
    cells.assign(cellCount, 0);
    columnMarks.assign(columns, 0);
    visitMarks.assign(cellCount, 0);
    fillStack.resize(cellCount);
    group.reserve(cellCount);
}

// Column after column from the left, each from the top: the order of the draws is part of the
// game, so a seeded generator deals the same board.
void CBoard::Deal() {
    for (int32_t column = 0; column < g_settings.columns; ++column) {
        for (int32_t row = 0; row < g_settings.rows; ++row) {
            At(column, row) = RandomColour();
        }
    }
}

bool CBoard::PlayMove(int32_t column, int32_t row) {
    if (active == 0 || !IsOnBoard(column, row) || !HasSameNeighbour(column, row)) return false;
    FindGroup(column, row, group);
    for (const uint32_t reference : group) {
        At(ColumnOf(reference), RowOf(reference)) = 0;
    }
    total = AddPoints(total, GroupPoints(group.size()));
    scores.record.AddMove(CellReference(column, row));
    Collapse();
    return true;
}

void CBoard::UpdateHover(int32_t column, int32_t row) {
    hoverPoints = 0;
    if (active == 0 || !IsOnBoard(column, row) || !HasSameNeighbour(column, row)) return;
    FindGroup(column, row, group);
    hoverPoints = GroupPoints(group.size());
}

void CBoard::Collapse() {
    for (int32_t column = 0; column < g_settings.columns; ++column) {
        if (columnMarks[static_cast<size_t>(column)] > 0) DropBallsInColumn(column);
    }
    CloseEmptyColumns();
    if (g_settings.shiftRight != 0) ShiftRowsRight();
    if (g_settings.refill != 0) RefillEmptyColumns();
    if (g_settings.shiftRight != 0) ShiftRowsRight();
    active = HasNoMoves() ? 0 : 1;
}

// The balls keep their order and end in one unbroken run on the bottom row.
void CBoard::DropBallsInColumn(int32_t column) {
    int32_t restingRow = g_settings.rows - 1;
    for (int32_t row = g_settings.rows - 1; row >= 0; --row) {
        const int32_t colour = At(column, row);
        if (colour == 0) continue;
        if (row != restingRow) {
            At(column, restingRow) = colour;
            At(column, row) = 0;
        }
        --restingRow;
    }
}

// Left to right, so the filled columns end at the right-hand edge in their former order.
void CBoard::CloseEmptyColumns() {
    for (int32_t column = 0; column < g_settings.columns; ++column) {
        if (IsColumnEmpty(column)) CloseColumn(column);
    }
}

// In every row the balls slide together against the right-hand edge, keeping their order.
void CBoard::ShiftRowsRight() {
    for (int32_t row = 0; row < g_settings.rows; ++row) {
        int32_t restingColumn = g_settings.columns - 1;
        for (int32_t column = g_settings.columns - 1; column >= 0; --column) {
            const int32_t colour = At(column, row);
            if (colour == 0) continue;
            if (column != restingColumn) {
                At(restingColumn, row) = colour;
                At(column, row) = 0;
            }
            --restingColumn;
        }
    }
}

// Right to left: the draws go to the rightmost empty column first.
void CBoard::RefillEmptyColumns() {
    for (int32_t column = g_settings.columns - 1; column >= 0; --column) {
        if (IsColumnEmpty(column)) FillColumn(column);
    }
}

// The height is drawn first, then the colours from the bottom cell upwards.
void CBoard::FillColumn(int32_t column) {
    const int32_t rows = g_settings.rows;
    const int32_t height = NextRandom() % rows + 1;
    for (int32_t i = 0; i < height; ++i) {
        At(column, rows - 1 - i) = RandomColour();
    }
}
