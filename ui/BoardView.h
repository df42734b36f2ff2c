// Where the board and its status band lie in the game window: at their own size when the window
// fits the room its screen leaves, otherwise with the cells scaled down until it does; the band
// keeps its height. A cell keeps a whole number of window pixels, so every repaint draws each cell
// in the same place and a pointer position falls in exactly the cell drawn under it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class BoardView {
  public:
    BoardView() = default;
    // `columnCount` × `rowCount` cells of `ballSize` pixels over a band `bandHeight` pixels high,
    // in a client area of at most `room` (never smaller than one pixel per cell).
    BoardView(int columnCount, int rowCount, int ballSize, int bandHeight, QSize room);

    // A cell's side in window pixels.
    int CellExtent() const { return cellExtent; }

    QSize ClientSize() const { return {BoardRect().width(), BoardRect().height() + bandExtent}; }
    QRect BoardRect() const { return {0, 0, columns * cellExtent, rows * cellExtent}; }
    QRect BandRect() const { return {0, rows * cellExtent, columns * cellExtent, bandExtent}; }

    // The cells that `area` (window pixels) reaches; empty when it misses the board.
    QRect CellsIn(QRect area) const;
    // The window pixels of a block of cells.
    QRect CellsRect(QRect cells) const;
    // The cell under a window point, rounded down: negative left of or above the board.
    QPoint CellAt(QPoint point) const;

  private:
    int columns = 0;
    int rows = 0;
    int cellExtent = 1;
    int bandExtent = 0;
};
