/*
 * Keeps and paints two marks laid over the board: the outline of one group of balls and a cursor
 * that moves from cell to cell. Methods that move or hide a mark change the state first and return
 * the region to repaint, old place and new together; Paint later draws from that state alone. The
 * outlined group is held as one flag per cell with a bounding rectangle, and an empty flag list
 * means no outline. The flags are laid out for the board size in g_settings, so they must be
 * forgotten before that size changes.
 */
#include "ui/BoardMarks.h"

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <iterator>

#include "game/CellReference.h"
#include "game/GameSettings.h"

namespace {

// With ten columns, column 3 of row 2 is 23. Column 10 of row 2 would give 30, a cell of the next
// row, so test with IsOnBoard first.
int CellIndex(int column, int row) { return row * g_settings.columns + column; }

bool IsOnBoard(int column, int row) {
    return column >= 0 && column < g_settings.columns && row >= 0 && row < g_settings.rows;
}

// QRect's bottom() and right() are the last pixels inside, hence the + 1: a ring 2 wide on rows 0
// to 29 has its lower strip start at 28.
void FillRing(QPainter& painter, const QRect& outer, int width, const QColor& colour) {
    painter.fillRect(outer.left(), outer.top(), outer.width(), width, colour);
    painter.fillRect(outer.left(), outer.bottom() + 1 - width, outer.width(), width, colour);
    painter.fillRect(outer.left(), outer.top(), width, outer.height(), colour);
    painter.fillRect(outer.right() + 1 - width, outer.top(), width, outer.height(), colour);
}

// Cells as one number in reading order.
int ReadingIndex(QPoint cell) { return CellIndex(cell.x(), cell.y()); }
QPoint CellOfIndex(int index) { return {index % g_settings.columns, index / g_settings.columns}; }

// Each group that a move would take, by its first cell in reading order (the cells in reading
// order, each group's first cell first), and for every cell the first cell of its group (or -1
// for a ball alone and an empty cell).
struct GroupStarts {
    // Rising order, which the binary searches in MoveCursorToGroup rely on.
    std::vector<int> starts;
    std::vector<int> startOf;
};

// Scans in reading order and floods each group from the first cell met, which is therefore the
// group's lowest index.
GroupStarts FindGroupStarts(const CBoard& board) {
    const int cellCount = g_settings.columns * g_settings.rows;
    GroupStarts groups{{}, std::vector<int>(static_cast<size_t>(cellCount), -1)};
    std::vector<int> pending;
    for (int index = 0; index < cellCount; ++index) {
        const QPoint first = CellOfIndex(index);
        // Skips cells already claimed by an earlier flood, empty cells, and balls alone, whose
        // entry stays -1.
        if (groups.startOf[index] >= 0 || board.GetCell(first.x(), first.y()) == 0 ||
            !board.HasSameNeighbour(first.x(), first.y())) {
            continue;
        }
        const int colour = board.GetCell(first.x(), first.y());
        groups.starts.push_back(index);
        groups.startOf[index] = index;
        pending.assign(1, index);
        while (!pending.empty()) {
            const QPoint cell = CellOfIndex(pending.back());
            pending.pop_back();
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const QPoint next = cell + step;
                if (!IsOnBoard(next.x(), next.y()) || board.GetCell(next.x(), next.y()) != colour)
                    continue;
                const int nextIndex = ReadingIndex(next);
                if (groups.startOf[nextIndex] >= 0) continue;
                // Marked when pushed, not when popped, so that a cell reached from two sides
                // enters the stack only once.
                groups.startOf[nextIndex] = index;
                pending.push_back(nextIndex);
            }
        }
    }
    return groups;
}

}  // namespace

// While the cell asked for lies in the outlined group nothing is searched or repainted. After the
// balls have moved, call Forget first, or this shortcut keeps the old outline.
QRegion CBoardMarks::OutlineGroupAt(CBoard& board, int column, int row) {
    if (IsOnBoard(column, row) && InGroup(column, row)) return {};
    // Collected before Forget, which clears the flags GroupCells reads.
    QRegion changed = GroupCells();
    Forget();
    if (board.active == 0 || !IsOnBoard(column, row) || !board.HasSameNeighbour(column, row)) {
        return changed;
    }
    board.FindGroup(column, row, group);
    inGroup.assign(static_cast<size_t>(g_settings.columns) * g_settings.rows, 0);
    int left = column, right = column, top = row, bottom = row;
    for (const uint32_t reference : group) {
        const int groupColumn = ColumnOf(reference);
        const int groupRow = RowOf(reference);
        inGroup[CellIndex(groupColumn, groupRow)] = 1;
        left = std::min(left, groupColumn);
        right = std::max(right, groupColumn);
        top = std::min(top, groupRow);
        bottom = std::max(bottom, groupRow);
    }
    // Both corners are inside the rectangle: columns 3 to 5 make a width of 3, and loops over it
    // run up to right() inclusive.
    groupBounds = QRect(QPoint(left, top), QPoint(right, bottom));
    return changed + GroupCells();
}

// Reports no region; a caller that wants the old outline wiped has to repaint its cells itself.
void CBoardMarks::Forget() {
    inGroup.clear();
    groupBounds = QRect();
}

// A hidden cursor is only shown where it stands; the step is not taken. A visible one stops at the
// edges: from column 8 of ten, five to the right ends at 9.
QRegion CBoardMarks::MoveCursor(int columns, int rows) {
    if (!cursorShown) return PlaceCursor(cursor);
    return PlaceCursor(QPoint(std::clamp(cursor.x() + columns, 0, g_settings.columns - 1),
                              std::clamp(cursor.y() + rows, 0, g_settings.rows - 1)));
}

// Not clamped as in MoveCursor, so the cell must be on the board: the cursor is later used as an
// index.
QRegion CBoardMarks::MoveCursorTo(QPoint cell) { return PlaceCursor(cell); }

// Goes to the first cell of the next or previous group, wrapping at the ends. With starts 4, 20
// and 57, a cursor on a lone ball at 30 goes forward to 57 or back to 20; from 57 forward leads to
// 4. Without groups the cursor is just shown.
QRegion CBoardMarks::MoveCursorToGroup(const CBoard& board, bool forward) {
    const GroupStarts groups = FindGroupStarts(board);
    if (groups.starts.empty()) return PlaceCursor(cursor);
    const int own = groups.startOf[ReadingIndex(cursor)];
    // Counted from the group's first cell: going back from the middle of group 20 would otherwise
    // land on 20 itself.
    const int from = own >= 0 ? own : ReadingIndex(cursor);
    int target = 0;
    if (forward) {
        const auto next = std::upper_bound(groups.starts.begin(), groups.starts.end(), from);
        target = next != groups.starts.end() ? *next : groups.starts.front();
    } else {
        const auto next = std::lower_bound(groups.starts.begin(), groups.starts.end(), from);
        target = next != groups.starts.begin() ? *std::prev(next) : groups.starts.back();
    }
    return PlaceCursor(CellOfIndex(target));
}

// The position is kept, so that MoveCursor brings the cursor back at the same cell.
QRegion CBoardMarks::HideCursor() {
    if (!cursorShown) return {};
    cursorShown = false;
    return CursorRect();
}

// For a board that has become smaller: column 15 becomes 9 when ten columns are left.
void CBoardMarks::KeepCursorOnBoard() {
    cursor = QPoint(std::min(cursor.x(), g_settings.columns - 1),
                    std::min(cursor.y(), g_settings.rows - 1));
}

// Moves the cursor from an emptied cell to the nearest ball by squared distance; on an empty board
// it stays. The cursor must already be on the board.
void CBoardMarks::KeepCursorOnBall(const CBoard& board) {
    if (board.GetCell(cursor.x(), cursor.y()) != 0) return;
    // The loop overwrites `cursor`, but distances must all be measured from where it stood.
    const QPoint emptied = cursor;
    int nearest = -1;
    for (int row = 0; row < g_settings.rows; ++row) {
        for (int column = 0; column < g_settings.columns; ++column) {
            if (board.GetCell(column, row) == 0) continue;
            const QPoint step = QPoint(column, row) - emptied;
            const int distance = step.x() * step.x() + step.y() * step.y();
            // Equal distances keep the earlier ball: of two balls left and right of the cell, the
            // left one wins.
            if (nearest >= 0 && distance >= nearest) continue;
            nearest = distance;
            cursor = QPoint(column, row);
        }
    }
}

// The old place when the cursor showed, and the new one.
QRegion CBoardMarks::PlaceCursor(QPoint cell) {
    QRegion changed;
    // Taken before `cursor` changes, or the old mark would stay on the screen.
    if (cursorShown) changed = CursorRect();
    cursorShown = true;
    cursor = cell;
    return changed + CursorRect();
}

void CBoardMarks::Paint(QPainter& painter, const QRect& dirty) const {
    const QRect cells = view.CellsIn(dirty);
    if (cells.isEmpty()) return;
    // The outline comes first so that the cursor lies over it.
    PaintOutline(painter, cells & groupBounds);
    if (cursorShown && CursorRect().intersects(dirty)) PaintCursor(painter);
}

QRect CBoardMarks::CellRect(int column, int row) const {
    return view.CellsRect(QRect(column, row, 1, 1));
}

// Must cover what PaintCursor draws on the board, as this is the region repainted when the cursor
// leaves. On small cells the two rings lie outside the cell, adding 2 pixels on each side.
QRect CBoardMarks::CursorRect() const {
    const QRect cell = CellRect(cursor.x(), cursor.y());
    if (view.CellExtent() > kLargestFramedCell) return cell;
    return cell.adjusted(-2, -2, 2, 2) & view.BoardRect();
}

// False off the board too, so callers may ask about neighbours at column -1; the range test must
// precede the lookup.
bool CBoardMarks::InGroup(int column, int row) const {
    return IsOnBoard(column, row) && !inGroup.empty() && inGroup[CellIndex(column, row)] != 0;
}

// Row by row, one rectangle for each unbroken run of the group's cells: added in this order, each
// rectangle joins the region without a search through it.
QRegion CBoardMarks::GroupCells() const {
    QRegion region;
    if (inGroup.empty()) return region;
    for (int row = groupBounds.top(); row <= groupBounds.bottom(); ++row) {
        int column = groupBounds.left();
        while (column <= groupBounds.right()) {
            if (!InGroup(column, row)) {
                ++column;
                continue;
            }
            // Cells 2, 3 and 5 of a row give two rectangles, one for 2 to 3 and one for 5.
            const int first = column;
            while (column <= groupBounds.right() && InGroup(column, row)) ++column;
            region += view.CellsRect(QRect(first, row, column - first, 1));
        }
    }
    return region;
}

void CBoardMarks::PaintOutline(QPainter& painter, const QRect& cells) const {
    if (inGroup.empty() || cells.isEmpty()) return;
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int column = cells.left(); column <= cells.right(); ++column) {
            if (InGroup(column, row)) PaintOutlinedCell(painter, column, row);
        }
    }
}

// A line along every side that faces a cell outside the group (or the board's edge), and a
// square in every corner where two such lines of the neighbours would otherwise leave a notch.
void CBoardMarks::PaintOutlinedCell(QPainter& painter, int column, int row) const {
    const QRect cell = CellRect(column, row);
    const int width = OutlineWidth(view.CellExtent());
    // Where the right and lower lines start: a cell on pixels 60 to 89 with a line of 2 has it at
    // 88.
    const int right = cell.right() + 1 - width;
    const int bottom = cell.bottom() + 1 - width;
    const QColor colour = QColor::fromRgb(kOutlineColour);
    if (!InGroup(column, row - 1))
        painter.fillRect(cell.left(), cell.top(), cell.width(), width, colour);
    if (!InGroup(column, row + 1))
        painter.fillRect(cell.left(), bottom, cell.width(), width, colour);
    if (!InGroup(column - 1, row))
        painter.fillRect(cell.left(), cell.top(), width, cell.height(), colour);
    if (!InGroup(column + 1, row))
        painter.fillRect(right, cell.top(), width, cell.height(), colour);
    for (const int dx : {-1, 1}) {
        for (const int dy : {-1, 1}) {
            // Both neighbours are in the group, so this cell has no line on those sides, while
            // theirs end at this corner.
            if (InGroup(column + dx, row) && InGroup(column, row + dy) &&
                !InGroup(column + dx, row + dy)) {
                painter.fillRect(dx < 0 ? cell.left() : right, dy < 0 ? cell.top() : bottom, width,
                                 width, colour);
            }
        }
    }
}

// Inside the outline's line, so that both show on a cell of the outlined group; around small
// cells, where the band painted afterwards covers what reaches below the board.
void CBoardMarks::PaintCursor(QPainter& painter) const {
    const int extent = view.CellExtent();
    if (extent <= kLargestFramedCell) {
        const QRect cell = CellRect(cursor.x(), cursor.y());
        // One ring just outside the cell and a black one around it, the 2 pixels CursorRect allows
        // for.
        FillRing(painter, cell.adjusted(-1, -1, 1, 1), 1, QColor::fromRgb(kCursorColour));
        FillRing(painter, cell.adjusted(-2, -2, 2, 2), 1, Qt::black);
        return;
    }
    const int inset = OutlineWidth(extent);
    // A fifteenth of the cell, at least one pixel: 50 gives 3, 40 gives 2.
    const int width = std::max(1, extent / 15);
    const QRect outer = CellRect(cursor.x(), cursor.y()).adjusted(inset, inset, -inset, -inset);
    FillRing(painter, outer, 1, Qt::black);
    FillRing(painter, outer.adjusted(1, 1, -1, -1), width, QColor::fromRgb(kCursorColour));
    // Starts past the outer black ring and the coloured one: with a width of 3, 4 pixels in.
    FillRing(painter, outer.adjusted(1 + width, 1 + width, -1 - width, -1 - width), 1, Qt::black);
}
