// A mark of its own on each of the twenty ball colours (a dot, two dots, a ring, a cross, ...),
// white with a black rim, so that no two colours can be confused by shape alone. Marks are
// squares of a grid of 4 × 4 drawn in whole pixels at the size of the cell as shown, so that they
// stay sharp on a board shown scaled down too.
#pragma once

#include <QImage>
#include <QRect>

class QPainter;

// Below this many pixels a cell has room for few shapes that still stay apart: only the colours
// of the presets, the first five, keep their marks there.
inline constexpr int kSmallCellPixels = 10;
inline constexpr int kSmallCellMarks = 5;

// Draws the mark of colour `colour` (1..20) centred in `cell`; any other colour gets none, nor
// does any colour past the fifth on a cell smaller than kSmallCellPixels.
void DrawSymbol(QPainter& painter, int colour, const QRect& cell);

// `sprites`, a sheet of sprites `cellPixels` wide, with each ball's mark drawn on it, made once
// for each sheet and size and kept; nullptr when `sprites` is.
const QImage* SymbolSheet(const QImage* sprites, int cellPixels);
