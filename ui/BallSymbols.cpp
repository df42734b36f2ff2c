#include "ui/BallSymbols.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <utility>

#include "ui/SpriteSheets.h"

namespace {

constexpr int kGrid = 4;

// Each colour's mark, row by row from the top, '#' for a white square. Any two of them differ in
// at least four squares, the first five, left on the smallest cells, in at least eight.
constexpr std::array<std::string_view, kSpriteCount> kMarks = {
    ".....##..##.....",  // dot
    "#..#........#..#",  // four corners
    "....#..##..#....",  // two dots side by side
    ".##..........##.",  // two dots one above the other
    "#.#..#.##.#..#.#",  // chequer
    ".##.#..##..#.##.",  // ring
    "#..#.##..##.#..#",  // cross
    "....########....",  // bar
    ".##..##..##..##.",  // upright bar
    "...#..#..#..#...",  // slash
    "#....#....#....#",  // backslash
    ".....##.#..#....",  // roof
    "....#..#.##.....",  // vee
    "####.##..##.....",  // tee
    "#...#...#...####",  // ell
    "#..##..##..#.##.",  // cup
    "#..##..##..##..#",  // two pillars
    "####........####",  // two bars
    "##...##..##...##",  // falling steps
    "..##.##..##.##..",  // rising steps
};

// A square of the grid: two pixels on cells of 10 to 19 so that the marks stay apart, a tenth of
// the cell from 20 on so that a mark with its rim covers at most a quarter of the cell.
int SquarePixels(int cellPixels) {
    if (cellPixels >= 20) return cellPixels / 10;
    return cellPixels >= kSmallCellPixels ? 2 : 1;
}

int RimPixels(int cellPixels) { return std::max(1, cellPixels / 20); }

bool HasMark(int colour, int cellPixels) {
    if (colour < 1 || colour > kSpriteCount) return false;
    return cellPixels >= kSmallCellPixels || colour <= kSmallCellMarks;
}

// In the sheet's own pixels, whatever device-pixel ratio it was loaded with.
QImage MarkedSheet(const QImage& sprites, int cellPixels) {
    QImage sheet = sprites.copy();
    sheet.setDevicePixelRatio(1);
    QPainter painter(&sheet);
    for (int colour = 1; colour <= kSpriteCount; ++colour) {
        const int column = (colour - 1) % kSpriteColumns;
        const int row = (colour - 1) / kSpriteColumns;
        DrawSymbol(painter, colour,
                   QRect(cellPixels * column, cellPixels * row, cellPixels, cellPixels));
    }
    return sheet;
}

}  // namespace

// The rims first, then the white over them, so that a rim never cuts into a neighbouring square.
void DrawSymbol(QPainter& painter, int colour, const QRect& cell) {
    const int pixels = std::min(cell.width(), cell.height());
    if (!HasMark(colour, pixels)) return;
    const std::string_view mark = kMarks[colour - 1];
    const int square = SquarePixels(pixels);
    const int rim = RimPixels(pixels);
    const QPoint origin = cell.topLeft() + QPoint((cell.width() - kGrid * square) / 2,
                                                  (cell.height() - kGrid * square) / 2);
    for (const auto& [ink, border] : {std::pair{Qt::black, rim}, std::pair{Qt::white, 0}}) {
        for (int index = 0; index < kGrid * kGrid; ++index) {
            if (mark[index] != '#') continue;
            const QPoint corner = origin + QPoint(index % kGrid, index / kGrid) * square;
            painter.fillRect(corner.x() - border, corner.y() - border, square + 2 * border,
                             square + 2 * border, ink);
        }
    }
}

const QImage* SymbolSheet(const QImage* sprites, int cellPixels) {
    if (sprites == nullptr) return nullptr;
    // Sheets live as long as the program, so their addresses name them; a sheet of resized
    // sprites holds the same picture whenever it has the same size.
    static std::map<std::pair<const QImage*, int>, QImage> kept;
    const auto key = std::pair(sprites, cellPixels);
    auto found = kept.find(key);
    if (found == kept.end()) found = kept.emplace(key, MarkedSheet(*sprites, cellPixels)).first;
    return &found->second;
}
