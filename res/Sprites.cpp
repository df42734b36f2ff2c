#include "res/Sprites.h"

#include <algorithm>

#include "game/GameSettings.h"

namespace {

// A sheet's position in `g_sheetIds` is its ball-size index.
int CellSizeOfSheet(int sheetId) {
    const auto found = std::find(g_sheetIds.begin(), g_sheetIds.end(), sheetId);
    if (found == g_sheetIds.end()) return 0;
    return CellSizeOf(int(found - g_sheetIds.begin()));
}

QString SheetPathWithSuffix(int sheetId, const QString& suffix) {
    const int cellSize = CellSizeOfSheet(sheetId);
    if (cellSize == 0) return {};
    return QStringLiteral(":/sprites/balls-%1%2.png").arg(cellSize).arg(suffix);
}

}  // namespace

QString SheetPath(int sheetId) { return SheetPathWithSuffix(sheetId, QString()); }

QString SheetPath2x(int sheetId) { return SheetPathWithSuffix(sheetId, QStringLiteral("@2x")); }

QString IconPath(int size) {
    if (std::find(g_iconSizes.begin(), g_iconSizes.end(), size) == g_iconSizes.end()) return {};
    return QStringLiteral(":/icons/zambrola-%1.png").arg(size);
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : g_iconSizes) icon.addFile(IconPath(size), QSize(size, size));
    return icon;
}
