#include "ui/SpriteSheets.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "game/Board.h"
#include "game/GameSettings.h"
#include "res/Sprites.h"

namespace {

std::optional<QImage> LoadSheet(int sizeIndex, int scale, Palette palette) {
    const int sheetId = g_sheetIds[sizeIndex];
    QImage sheet(scale == 2 ? SheetPath2x(sheetId, palette) : SheetPath(sheetId, palette));
    const int cellPixels = CellSizeOf(sizeIndex) * scale;
    if (sheet.size() != QSize(kSpriteColumns * cellPixels, kSpriteRows * cellPixels)) return {};
    return sheet.convertToFormat(QImage::Format_RGB32);
}

// Where each colour's sprite starts on a sheet, by colour; nullptr for an empty cell and for a
// sprite that would not lie wholly on the sheet.
using SpriteLines = std::array<const QRgb*, kSpriteCount + 1>;

SpriteLines FirstSpriteLines(const QImage& sheet, int cellPixels) {
    SpriteLines lines{};
    for (int colour = 1; colour < int(lines.size()); ++colour) {
        const QRect sprite(cellPixels * ((colour - 1) % kSpriteColumns),
                           cellPixels * ((colour - 1) / kSpriteColumns), cellPixels, cellPixels);
        if (!sheet.rect().contains(sprite)) continue;
        lines[colour] = reinterpret_cast<const QRgb*>(sheet.constScanLine(sprite.y())) + sprite.x();
    }
    return lines;
}

// Cell sizes are multiples of ten pixels. Copying in fixed steps of ten lets the compiler inline
// each step, where a library call per sprite line costs twice as much on the largest boards.
void CopySpriteLine(const QRgb* source, int pixels, QRgb* target) {
    constexpr int kStep = 10;
    int x = 0;
    for (; x + kStep <= pixels; x += kStep) {
        std::memcpy(target + x, source + x, sizeof(QRgb) * kStep);
    }
    std::copy(source + x, source + pixels, target + x);
}

// Sprite by sprite, so that no ball's edge takes colour from its neighbour on the sheet.
QImage ResizeSprites(const QImage& sheet, int from, int to) {
    QImage resized(kSpriteColumns * to, kSpriteRows * to, QImage::Format_RGB32);
    QPainter painter(&resized);
    for (int row = 0; row < kSpriteRows; ++row) {
        for (int column = 0; column < kSpriteColumns; ++column) {
            const QImage sprite =
                sheet.copy(column * from, row * from, from, from)
                    .scaled(to, to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            painter.drawImage(QRect(column * to, row * to, to, to), sprite);
        }
    }
    return resized;
}

}  // namespace

const QImage* SpriteSheet(int sizeIndex, int scale, Palette palette) {
    static std::array<std::array<std::array<std::optional<QImage>, 2>, g_sheetIds.size()>, 2>
        sheets;
    if (sizeIndex < 0 || sizeIndex >= int(g_sheetIds.size()) || scale < 1 || scale > 2) {
        return nullptr;
    }
    std::optional<QImage>& sheet = sheets[int(palette)][sizeIndex][scale - 1];
    if (!sheet) sheet = LoadSheet(sizeIndex, scale, palette);
    return sheet ? &*sheet : nullptr;
}

const QImage* SpritesResized(const QImage* sheet, int ownPixels, int cellPixels) {
    if (sheet == nullptr || cellPixels == ownPixels) return sheet;
    struct Resized {
        int cellPixels = 0;
        QImage sheet;
    };
    // Sheets live as long as the program, so their addresses name them.
    static std::map<const QImage*, Resized> kept;
    Resized& resized = kept[sheet];
    if (resized.cellPixels != cellPixels) {
        resized = {cellPixels, ResizeSprites(*sheet, ownPixels, cellPixels)};
    }
    return &resized.sheet;
}

void ComposeCells(const CBoard& board, int row, int first, int count, const QImage& sheet,
                  int cellPixels, QRgb emptyColour, QImage& strip) {
    if (strip.width() < count * cellPixels || strip.height() != cellPixels ||
        strip.format() != QImage::Format_RGB32) {
        strip = QImage(g_settings.columns * cellPixels, cellPixels, QImage::Format_RGB32);
    }
    const SpriteLines lines = FirstSpriteLines(sheet, cellPixels);
    std::vector<const QRgb*> sprites(count);
    for (int column = 0; column < count; ++column) {
        const int colour = board.GetCell(first + column, row);
        sprites[column] = colour >= 0 && colour < int(lines.size()) ? lines[colour] : nullptr;
    }
    const qsizetype sheetLine = sheet.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int line = 0; line < cellPixels; ++line) {
        auto* target = reinterpret_cast<QRgb*>(strip.scanLine(line));
        for (const QRgb* sprite : sprites) {
            if (sprite != nullptr) {
                CopySpriteLine(sprite + line * sheetLine, cellPixels, target);
            } else {
                std::fill_n(target, cellPixels, emptyColour);
            }
            target += cellPixels;
        }
    }
}
