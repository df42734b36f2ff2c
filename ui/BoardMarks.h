// What the game window draws over the balls: a light outline around the group that a move on the
// cell in question would take, and the keyboard's cursor. Both work in window pixels, on the cells
// where the window's view of the board puts them, scaled down or not; every change answers with
// the part of the board whose picture it changed, so that the window repaints no more than that.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QRgb>
#include <cstdint>
#include <vector>

#include "game/Board.h"
#include "ui/BoardView.h"

class QPainter;

class CBoardMarks {
  public:
    // `view` is the window's, kept up to date by it.
    explicit CBoardMarks(const BoardView& windowView) : view(windowView) {}

    // Outlines the group through cell (column, row) when a move there would take it (two balls or
    // more, game in play), else nothing. Returns the cells of the old and the new group, or
    // nothing when the group stays the same.
    QRegion OutlineGroupAt(CBoard& board, int column, int row);

    // The board changed under the outline: nothing is outlined any more. The caller repaints the
    // whole board anyway.
    void Forget();

    bool CursorShown() const { return cursorShown; }
    QPoint CursorCell() const { return cursor; }

    // The cursor's moves return the window pixels to repaint.
    // Shows the cursor where it was last (the top-left cell at first) when it is hidden, else
    // moves it by the given numbers of cells, stopping at the board's edges.
    QRegion MoveCursor(int columns, int rows);
    // Shows the cursor on `cell`, which lies on the board.
    QRegion MoveCursorTo(QPoint cell);
    // Shows the cursor on the first cell, in reading order, of the next (or previous) group that
    // a move would take, counting on from the first cell of the cursor's own group and wrapping
    // around at the board's ends. Without such a group the cursor stays where it is.
    QRegion MoveCursorToGroup(const CBoard& board, bool forward);
    QRegion HideCursor();
    // After the board changed its size, the cursor goes to the nearest cell still on it.
    void KeepCursorOnBoard();
    // After a move: from a cell left empty the cursor goes to the nearest ball, the first in
    // reading order of those equally near; on a cleared board it stays.
    void KeepCursorOnBall(const CBoard& board);

    // Outline, then cursor, over the balls that `dirty` (window pixels) reaches.
    void Paint(QPainter& painter, const QRect& dirty) const;

  private:
    QRect CellRect(int column, int row) const;
    // The window pixels the cursor's frame covers: its cell, or around it on small cells.
    QRect CursorRect() const;
    QRegion PlaceCursor(QPoint cell);
    bool InGroup(int column, int row) const;
    QRegion GroupCells() const;
    void PaintOutline(QPainter& painter, const QRect& cells) const;
    void PaintOutlinedCell(QPainter& painter, int column, int row) const;
    void PaintCursor(QPainter& painter) const;

    const BoardView& view;
    // One flag per cell, row by row, for the outlined group; empty when nothing is outlined.
    std::vector<uint8_t> inGroup;
    QRect groupBounds;  // in cells
    GroupList group;    // the search's own list, kept to spare an allocation per search
    bool cursorShown = false;
    QPoint cursor{0, 0};
};

// The outline: a light line this many window pixels wide on cells of `cellExtent` window pixels,
// inside the group's outer cells.
inline constexpr QRgb kOutlineColour = 0xFFFFFFFF;
// The cursor's frame: yellow between two black rings. No ball has this colour, the black keeps it
// apart from any ball it touches, and its hue keeps it apart from the white outline.
inline constexpr QRgb kCursorColour = 0xFFFFFF00;
constexpr int OutlineWidth(int cellExtent) { return cellExtent >= 40 ? 2 : 1; }
// On cells this small a frame inside the cell would hide the ball's colour: the cursor is drawn
// around the cell instead, a yellow ring next to it and a black one outside.
inline constexpr int kLargestFramedCell = 10;
