// Where the artwork compiled into the program lives: the ball sprite sheets by bitmap id and the
// program icon.
#pragma once

#include <QIcon>
#include <QString>
#include <array>

// Bitmap id of the sprite sheet for each ball size, indexed by `sizeIndex`.
inline constexpr std::array<int, 5> g_sheetIds = {134, 135, 136, 137, 138};

// The pixel sizes the program icon is drawn at.
inline constexpr std::array<int, 6> g_iconSizes = {16, 32, 48, 64, 128, 256};

// The colours the balls are drawn in: the usual ones, or ones that stay apart for colour-blind
// players too (key P).
enum class Palette { Usual, ColourBlind };

// Resource path of the sprite sheet with bitmap id `sheetId`, e.g. ":/sprites/balls-50.png" for
// 138, ":/sprites/balls-50-cb.png" in the colour-blind palette; empty for an id that names no
// sheet, so loading it fails like a missing resource.
QString SheetPath(int sheetId, Palette palette = Palette::Usual);

// The same sheet drawn at twice the resolution, for a device-pixel ratio of 2
// (":/sprites/balls-50@2x.png" for 138); empty for an id that names no sheet.
QString SheetPath2x(int sheetId, Palette palette = Palette::Usual);

// Resource path of the program icon drawn at `size` pixels (one of `g_iconSizes`), e.g.
// ":/icons/zambrola-32.png"; empty for any other size.
QString IconPath(int size);

// The program icon with every drawn size, for window icons on any screen.
QIcon ProgramIcon();
