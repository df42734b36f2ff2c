#include "ui/SpriteSheets.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "game/Board.h"
#include "game/GameSettings.h"
#include "res/Sprites.h"

namespace {

int SheetCellSize(int sizeIndex) { return sizeIndex * 10 + 10; }

std::optional<QImage> LoadSheet(int sizeIndex, int scale) {
    const int sheetId = g_sheetIds[sizeIndex];
    QImage sheet(scale == 2 ? SheetPath2x(sheetId) : SheetPath(sheetId));
    const int cellPixels = SheetCellSize(sizeIndex) * scale;
    if (sheet.size() != QSize(kSpriteColumns * cellPixels, kSpriteRows * cellPixels)) return {};
    return sheet.convertToFormat(QImage::Format_RGB32);
}

// Start of the first line of colour `colour`'s sprite, or nullptr when the sheet has none.
const uchar* SpriteOrigin(const QImage& sheet, int colour, int cellPixels) {
    if (colour < 1 || colour > kSpriteCount) return nullptr;
    const int x = cellPixels * ((colour - 1) % kSpriteColumns);
    const int y = cellPixels * ((colour - 1) / kSpriteColumns);
    if (!sheet.rect().contains(QRect(x, y, cellPixels, cellPixels))) return nullptr;
    return sheet.constScanLine(y) + x * sizeof(QRgb);
}

}  // namespace

const QImage* SpriteSheet(int sizeIndex, int scale) {
    static std::array<std::array<std::optional<QImage>, 2>, g_sheetIds.size()> sheets;
    if (sizeIndex < 0 || sizeIndex >= int(g_sheetIds.size()) || scale < 1 || scale > 2) {
        return nullptr;
    }
    std::optional<QImage>& sheet = sheets[sizeIndex][scale - 1];
    if (!sheet) sheet = LoadSheet(sizeIndex, scale);
    return sheet ? &*sheet : nullptr;
}

void ComposeBoardRow(const CBoard& board, int row, const QImage& sheet, int cellPixels,
                     QRgb emptyColour, QImage& strip) {
    const QSize size(g_settings.columns * cellPixels, cellPixels);
    if (strip.size() != size || strip.format() != QImage::Format_RGB32) {
        strip = QImage(size, QImage::Format_RGB32);
    }
    std::vector<const uchar*> sprites(g_settings.columns);
    for (int column = 0; column < g_settings.columns; ++column) {
        sprites[column] = SpriteOrigin(sheet, board.GetCell(column, row), cellPixels);
    }
    const size_t spriteLineBytes = size_t(cellPixels) * sizeof(QRgb);
    for (int line = 0; line < cellPixels; ++line) {
        auto* target = reinterpret_cast<QRgb*>(strip.scanLine(line));
        for (const uchar* sprite : sprites) {
            if (sprite != nullptr) {
                std::memcpy(target, sprite + line * sheet.bytesPerLine(), spriteLineBytes);
            } else {
                std::fill_n(target, cellPixels, emptyColour);
            }
            target += cellPixels;
        }
    }
}
