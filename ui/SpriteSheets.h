// The ball sprite sheets and the drawing of board rows from them.
#pragma once

#include <QImage>

#include "res/Sprites.h"

class CBoard;

// Sheets have 10 columns and 2 rows of sprites; colour c (1..20) sits at column (c-1) mod 10,
// row (c-1) div 10.
inline constexpr int kSpriteColumns = 10;
inline constexpr int kSpriteRows = 2;
inline constexpr int kSpriteCount = kSpriteColumns * kSpriteRows;

// The sheet for ball size `sizeIndex` drawn at `scale` (1, or 2 for a device-pixel ratio of 2) in
// `palette`, decoded once and kept. nullptr when there is no such sheet or it cannot be loaded or
// has not the size of 10 × 2 cells; a failed load is tried again on the next call.
const QImage* SpriteSheet(int sizeIndex, int scale, Palette palette = Palette::Usual);

// `sheet`, a sheet of sprites `ownPixels` wide, with each sprite resized to `cellPixels`, for a
// board shown scaled down: the sheet itself at its own size, otherwise a copy made once and kept,
// for each sheet, until another size is asked for. nullptr when `sheet` is.
const QImage* SpritesResized(const QImage* sheet, int ownPixels, int cellPixels);

// Draws cells `first` to `first` + `count` − 1 of board row `row` into `strip`: each ball's sprite
// copied from `sheet`, `emptyColour` for empty cells and for colours the sheet has no sprite for.
// cellPixels is the cell size at the sheet's scale. `strip` is cellPixels high and at least
// count × cellPixels wide, (re)allocated as needed.
void ComposeCells(const CBoard& board, int row, int first, int count, const QImage& sheet,
                  int cellPixels, QRgb emptyColour, QImage& strip);
