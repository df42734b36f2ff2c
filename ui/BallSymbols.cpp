#include "ui/BallSymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "game/GameSettings.h"
#include "res/Sprites.h"
#include "ui/SpriteSheets.h"

namespace {

// A mark in a square from −1 to 1 each way, y downwards: filled, or drawn as lines.
struct Mark {
    QPainterPath path;
    bool filled;
};

// Circles around (0, 0) at each radius, as separate outlines.
QPainterPath Circles(std::initializer_list<double> radii) {
    QPainterPath path;
    for (const double radius : radii) path.addEllipse(QPointF(0, 0), radius, radius);
    return path;
}

QPainterPath TwoDots(QPointF offset) {
    QPainterPath path;
    path.addEllipse(offset, 0.4, 0.4);
    path.addEllipse(-offset, 0.4, 0.4);
    return path;
}

QPainterPath Polygon(std::initializer_list<QPointF> corners) {
    QPainterPath path;
    path.addPolygon(QPolygonF(corners));
    path.closeSubpath();
    return path;
}

QPainterPath Lines(std::initializer_list<QLineF> lines) {
    QPainterPath path;
    for (const QLineF& line : lines) {
        path.moveTo(line.p1());
        path.lineTo(line.p2());
    }
    return path;
}

// The first five go to the colours of the smallest presets, whose purples and blue are the ones
// most easily confused.
std::array<Mark, kSpriteCount> MakeMarks() {
    const QLineF across(-1, 0, 1, 0);
    const QLineF down(0, -1, 0, 1);
    const QLineF rising(-0.8, 0.8, 0.8, -0.8);
    const QLineF falling(-0.8, -0.8, 0.8, 0.8);
    const QPainterPath triangleUp = Polygon({{0, -1}, {1, 0.8}, {-1, 0.8}});
    const QPainterPath diamond = Polygon({{0, -1}, {1, 0}, {0, 1}, {-1, 0}});
    QPainterPath square;
    square.addRect(-0.75, -0.75, 1.5, 1.5);
    return {{
        {Circles({0.5}), true},                                       // dot
        {Circles({0.8}), false},                                      // ring
        {Lines({across, down}), false},                               // plus
        {Lines({rising, falling}), false},                            // cross
        {triangleUp, true},                                           // triangle
        {Polygon({{0, 1}, {1, -0.8}, {-1, -0.8}}), true},             // triangle upside down
        {square, true},                                               // square
        {square, false},                                              // frame
        {diamond, true},                                              // diamond
        {diamond, false},                                             // hollow diamond
        {Lines({across}), false},                                     // bar
        {Lines({down}), false},                                       // upright bar
        {Lines({rising}), false},                                     // slash
        {Lines({falling}), false},                                    // backslash
        {TwoDots({0.6, 0}), true},                                    // two dots side by side
        {TwoDots({0, 0.6}), true},                                    // two dots one on the other
        {triangleUp, false},                                          // hollow triangle
        {Lines({across, down, rising, falling}), false},              // star
        {Lines({{-0.9, 0.6, 0, -0.6}, {0, -0.6, 0.9, 0.6}}), false},  // roof
        {Circles({0.85, 0.3}), false},                                // target
    }};
}

const std::array<Mark, kSpriteCount>& Marks() {
    static const std::array<Mark, kSpriteCount> marks = MakeMarks();
    return marks;
}

QImage MarkedSheet(const QImage& sprites, int cellPixels) {
    QImage sheet = sprites.copy();
    QPainter painter(&sheet);
    for (int colour = 1; colour <= kSpriteCount; ++colour) {
        const int column = (colour - 1) % kSpriteColumns;
        const int row = (colour - 1) / kSpriteColumns;
        const QRectF sprite(cellPixels * column, cellPixels * row, cellPixels, cellPixels);
        DrawSymbol(painter, colour, sprite);
    }
    return sheet;
}

}  // namespace

// Sizes in whole pixels of the picture painted on, so that a sheet drawn at twice the size gets
// twice as wide lines and stays sharp. Below 20 pixels smoothing would blur the marks into blots.
void DrawSymbol(QPainter& painter, int colour, const QRectF& cell) {
    if (colour < 1 || colour > kSpriteCount) return;
    const Mark& mark = Marks()[colour - 1];
    const double pixels = std::min(cell.width(), cell.height());
    const double radius = pixels * 0.3;
    const double line = std::max(1.0, std::round(pixels / 10));
    const double rim = std::max(1.0, std::round(pixels / 20));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, pixels >= 20);
    painter.translate(cell.center());
    painter.scale(radius, radius);
    auto pen = [radius](Qt::GlobalColor ink, double width) {
        return QPen(ink, width / radius, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    };
    if (mark.filled) {
        painter.strokePath(mark.path, pen(Qt::black, 2 * rim));
        painter.fillPath(mark.path, Qt::white);
    } else {
        painter.strokePath(mark.path, pen(Qt::black, line + 2 * rim));
        painter.strokePath(mark.path, pen(Qt::white, line));
    }
    painter.restore();
}

const QImage* SymbolSheet(int sizeIndex, int scale, Palette palette) {
    static std::array<std::array<std::array<std::optional<QImage>, 2>, g_sheetIds.size()>, 2>
        sheets;
    const QImage* sprites = SpriteSheet(sizeIndex, scale, palette);
    if (sprites == nullptr) return nullptr;
    std::optional<QImage>& sheet = sheets[int(palette)][sizeIndex][scale - 1];
    if (!sheet) sheet = MarkedSheet(*sprites, CellSizeOf(sizeIndex) * scale);
    return &*sheet;
}
