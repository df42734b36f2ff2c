#include "ui/BoardMarks.h"

#include <QColor>
#include <QPainter>
#include <algorithm>

#include "game/CellReference.h"
#include "game/GameSettings.h"

namespace {

int CellIndex(int column, int row) { return row * g_settings.columns + column; }

bool IsOnBoard(int column, int row) {
    return column >= 0 && column < g_settings.columns && row >= 0 && row < g_settings.rows;
}

void FillRing(QPainter& painter, const QRect& outer, int width, const QColor& colour) {
    painter.fillRect(outer.left(), outer.top(), outer.width(), width, colour);
    painter.fillRect(outer.left(), outer.bottom() + 1 - width, outer.width(), width, colour);
    painter.fillRect(outer.left(), outer.top(), width, outer.height(), colour);
    painter.fillRect(outer.right() + 1 - width, outer.top(), width, outer.height(), colour);
}

}  // namespace

QRegion CBoardMarks::OutlineGroupAt(CBoard& board, int column, int row) {
    if (IsOnBoard(column, row) && InGroup(column, row)) return {};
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
    groupBounds = QRect(QPoint(left, top), QPoint(right, bottom));
    return changed + GroupCells();
}

void CBoardMarks::Forget() {
    inGroup.clear();
    groupBounds = QRect();
}

QRegion CBoardMarks::MoveCursor(int columns, int rows) {
    if (!cursorShown) {
        cursorShown = true;
        return CellRect(cursor.x(), cursor.y());
    }
    const QRegion left = CellRect(cursor.x(), cursor.y());
    cursor = QPoint(std::clamp(cursor.x() + columns, 0, g_settings.columns - 1),
                    std::clamp(cursor.y() + rows, 0, g_settings.rows - 1));
    return left + CellRect(cursor.x(), cursor.y());
}

QRegion CBoardMarks::HideCursor() {
    if (!cursorShown) return {};
    cursorShown = false;
    return CellRect(cursor.x(), cursor.y());
}

void CBoardMarks::KeepCursorOnBoard() {
    cursor = QPoint(std::min(cursor.x(), g_settings.columns - 1),
                    std::min(cursor.y(), g_settings.rows - 1));
}

void CBoardMarks::Paint(QPainter& painter, const QRect& dirty) const {
    const QRect cells = view.CellsIn(dirty);
    if (cells.isEmpty()) return;
    PaintOutline(painter, cells & groupBounds);
    if (cursorShown && cells.contains(cursor)) PaintCursor(painter);
}

QRect CBoardMarks::CellRect(int column, int row) const {
    return view.CellsRect(QRect(column, row, 1, 1));
}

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
            if (InGroup(column + dx, row) && InGroup(column, row + dy) &&
                !InGroup(column + dx, row + dy)) {
                painter.fillRect(dx < 0 ? cell.left() : right, dy < 0 ? cell.top() : bottom, width,
                                 width, colour);
            }
        }
    }
}

// Inside the outline's line, so that both show on a cell of the outlined group.
void CBoardMarks::PaintCursor(QPainter& painter) const {
    const int extent = view.CellExtent();
    const int inset = OutlineWidth(extent);
    const int width = std::max(1, extent / 15);
    const QRect outer = CellRect(cursor.x(), cursor.y()).adjusted(inset, inset, -inset, -inset);
    FillRing(painter, outer, 1, Qt::black);
    FillRing(painter, outer.adjusted(1, 1, -1, -1), width, QColor::fromRgb(kCursorColour));
    FillRing(painter, outer.adjusted(1 + width, 1 + width, -1 - width, -1 - width), 1, Qt::black);
}
