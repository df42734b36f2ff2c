/*
 * Builds resource paths for the ball sheets and the program icon, giving an empty path for an id
 * or size outside the header's tables. Both sheet functions share one helper, which turns the id
 * into a cell size and adds the palette and resolution suffixes.
 */
#include "res/Sprites.h"

#include <algorithm>

#include "game/GameSettings.h"

namespace {

// A sheet's position in `g_sheetIds` is its ball-size index.
int CellSizeOfSheet(int sheetId) {
    const auto found = std::find(g_sheetIds.begin(), g_sheetIds.end(), sheetId);
    // Zero marks an unknown id for SheetPathWithSuffix.
    if (found == g_sheetIds.end()) return 0;
    return CellSizeOf(int(found - g_sheetIds.begin()));
}

QString SheetPathWithSuffix(int sheetId, Palette palette, const QString& suffix) {
    const int cellSize = CellSizeOfSheet(sheetId);
    if (cellSize == 0) return {};
    const QString colours = palette == Palette::ColourBlind ? QStringLiteral("-cb") : QString();
    return QStringLiteral(":/sprites/balls-%1%2%3.png").arg(cellSize).arg(colours, suffix);
}

}  // namespace

QString SheetPath(int sheetId, Palette palette) {
    return SheetPathWithSuffix(sheetId, palette, QString());
}

QString SheetPath2x(int sheetId, Palette palette) {
    return SheetPathWithSuffix(sheetId, palette, QStringLiteral("@2x"));
}

QString IconPath(int size) {
    if (std::find(g_iconSizes.begin(), g_iconSizes.end(), size) == g_iconSizes.end()) return {};
    return QStringLiteral(":/icons/zambrola-%1.png").arg(size);
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : g_iconSizes) icon.addFile(IconPath(size), QSize(size, size));
    return icon;
}
