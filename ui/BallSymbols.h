// A mark of its own on each of the twenty ball colours (a dot, a ring, a cross, a triangle, ...),
// white with a black rim, so that no two colours can be confused by shape alone.
#pragma once

#include <QImage>
#include <QRectF>

#include "res/Sprites.h"

class QPainter;

// Draws the mark of colour `colour` (1..20) centred in `cell`; any other colour gets none.
void DrawSymbol(QPainter& painter, int colour, const QRectF& cell);

// The sprite sheet of SpriteSheet(sizeIndex, scale, palette) with each ball's mark drawn on it,
// made once and kept; nullptr when there is no such sprite sheet.
const QImage* SymbolSheet(int sizeIndex, int scale, Palette palette = Palette::Usual);
