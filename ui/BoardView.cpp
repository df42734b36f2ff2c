/*
 * Converts between window pixels and board cells through one whole-number cell size, which the
 * constructor settles and the conversions then share.
 */
#include "ui/BoardView.h"

namespace {

// C++ division truncates toward zero, which would put pixel -1 into cell 0. With cells of 20
// pixels this returns -1 for it, and -1 for -20 too, where nothing is left over.
int FloorDiv(int value, int divisor) {
    const int quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

// Only the cells shrink: the band keeps its height, so that its texts stay readable.
BoardView::BoardView(int columnCount, int rowCount, int ballSize, int bandHeight, QSize room)
    : columns(columnCount), rows(rowCount), cellExtent(ballSize), bandExtent(bandHeight) {
    const auto fits = [&](int extent) {
        return columns * extent <= room.width() && rows * extent + bandExtent <= room.height();
    };
    while (cellExtent > 1 && !fits(cellExtent)) --cellExtent;
}

QRect BoardView::CellsIn(QRect area) const {
    // Once clipped to the board, no coordinate is negative, so plain division rounds down.
    const QRect reached = area & BoardRect();
    if (reached.isEmpty()) return {};
    return {QPoint(reached.left() / cellExtent, reached.top() / cellExtent),
            QPoint(reached.right() / cellExtent, reached.bottom() / cellExtent)};
}

QRect BoardView::CellsRect(QRect cells) const {
    return {cells.topLeft() * cellExtent, cells.size() * cellExtent};
}

QPoint BoardView::CellAt(QPoint point) const {
    return {FloorDiv(point.x(), cellExtent), FloorDiv(point.y(), cellExtent)};
}
