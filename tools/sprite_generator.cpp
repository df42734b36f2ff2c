// Draws the game's artwork into a directory: the five ball sprite sheets, the same sheets at
// twice the resolution for HiDPI screens, both again in the colours for colour-blind players, and
// the program icon at the usual desktop sizes.
//
// Every ball is the same shaded sphere tinted with its colour's highlight, so the brightest
// pixel of each ball is exactly that highlight. Shading is sampled analytically (several
// samples per pixel), which is why the 2x sheets carry real detail instead of doubled pixels.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Palette = std::array<QRgb, 20>;

// The brightest colour of balls 1..20, sheet order.
constexpr Palette kHighlights = {
    0x7B7B7B, 0xCF45B5, 0x43CF43, 0xE17DFC, 0x7CAFFC, 0xA63232, 0xC5FFFF,
    0xF2FFB9, 0xFFFFFF, 0xE08A45, 0xD8D8D8, 0xFFB9D6, 0xF69595, 0x3434A8,
    0xB9CF45, 0xFF2D2D, 0x467E46, 0xC195BD, 0xD0FFD4, 0x8B5945,
};
// The same for players who tell colours apart less well: the first five chosen together, as far
// from each other and from the black around the balls as could be, for normal sight and under the
// three kinds of colour blindness alike; the next five one after the other in the same way. Beyond
// ten no choice keeps every pair apart, so the rest are the usual ones.
constexpr Palette kColourBlindHighlights = {
    0xFFEE00, 0x55BBCC, 0x8800EE, 0xDDFFCC, 0xBB5511, 0xBB8877, 0xBBCC66,
    0xAA88FF, 0xAAFFFF, 0xFF3399, 0xD8D8D8, 0xFFB9D6, 0xF69595, 0x3434A8,
    0xB9CF45, 0xFF2D2D, 0x467E46, 0xC195BD, 0xD0FFD4, 0x8B5945,
};
constexpr int kSheetColumns = 10;
constexpr int kSheetRows = 2;
constexpr std::array<int, 5> kCellSizes = {10, 20, 30, 40, 50};
constexpr std::array<int, 6> kIconSizes = {16, 32, 48, 64, 128, 256};
constexpr int kSamplesPerAxis = 8;

// Black margin between a ball and the edge of its cell, at 1x.
int MarginFor(int cellSize) {
    if (cellSize >= 40) return 2;
    if (cellSize >= 20) return 1;
    return 0;
}

struct Vec3 {
    double x, y, z;
};

double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Normalized(const Vec3& v) {
    const double length = std::sqrt(Dot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

// Screen axes: x to the right, y downwards, z towards the viewer. The key light points at the
// sphere where its bright spot should be: a third in from the left, a quarter down.
const Vec3 kKeyLight = Normalized({-1.0 / 3.0, -0.5, std::sqrt(1.0 - 1.0 / 9.0 - 0.25)});
// Light bounced back from the table under the ball, lighting a thin rim at the lower edge.
const Vec3 kBounceLight = Normalized({0.0, 1.0, 0.15});

// Relative brightness (before normalising) of the sphere point seen at (u, v), both in radii from
// the ball's centre; u*u + v*v <= 1.
double SphereShade(double u, double v) {
    const Vec3 normal{u, v, std::sqrt(std::max(0.0, 1.0 - u * u - v * v))};
    const double key = std::max(0.0, Dot(normal, kKeyLight));
    const double diffuse = std::pow(key, 1.5);
    const double gloss = std::pow(key, 30.0);
    const double edge = std::pow(1.0 - normal.z, 3.0);
    const double rim = edge * std::max(0.0, Dot(normal, kBounceLight));
    return 0.02 + 0.70 * diffuse + 0.30 * gloss + 0.40 * rim;
}

// How much of one pixel a ball covers and how bright that part is, from a grid of samples.
struct PixelSample {
    double coverage = 0;  // share of the pixel inside the ball
    double shade = 0;     // mean shade of the samples inside the ball
};

PixelSample SamplePixel(int px, int py, double centre, double radius) {
    PixelSample sample;
    int inside = 0;
    double shadeSum = 0;
    for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
        for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
            const double x = px + (sx + 0.5) / kSamplesPerAxis;
            const double y = py + (sy + 0.5) / kSamplesPerAxis;
            const double u = (x - centre) / radius;
            const double v = (y - centre) / radius;
            if (u * u + v * v > 1.0) continue;
            ++inside;
            shadeSum += SphereShade(u, v);
        }
    }
    if (inside > 0) {
        sample.coverage = double(inside) / (kSamplesPerAxis * kSamplesPerAxis);
        sample.shade = shadeSum / inside;
    }
    return sample;
}

int Tint(int channel, double brightness) {
    return std::clamp(int(std::lround(channel * brightness)), 0, 255);
}

QRgb Tinted(QRgb highlight, double brightness) {
    return qRgb(Tint(qRed(highlight), brightness), Tint(qGreen(highlight), brightness),
                Tint(qBlue(highlight), brightness));
}

// The samples of a ball filling a square of `size` pixels with `margin` pixels of space around it.
struct BallSamples {
    int size;
    std::vector<PixelSample> pixels;
    double brightest = 0;  // largest coverage-weighted shade, the highlight's pixel
};

BallSamples SampleBall(int size, double margin) {
    BallSamples ball{size, {}, 0};
    const double centre = size / 2.0;
    const double radius = centre - margin;
    ball.pixels.reserve(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const PixelSample sample = SamplePixel(x, y, centre, radius);
            ball.brightest = std::max(ball.brightest, sample.coverage * sample.shade);
            ball.pixels.push_back(sample);
        }
    }
    return ball;
}

// A sprite: the ball over black, edge pixels blended with the black by their coverage.
void DrawSprite(QImage& sheet, int left, int top, const BallSamples& ball, QRgb highlight) {
    for (int y = 0; y < ball.size; ++y) {
        for (int x = 0; x < ball.size; ++x) {
            const PixelSample& sample = ball.pixels[y * ball.size + x];
            const double brightness = sample.coverage * sample.shade / ball.brightest;
            sheet.setPixel(left + x, top + y, Tinted(highlight, brightness));
        }
    }
}

QImage DrawSheet(const Palette& highlights, int cellSize, int scale) {
    const int cell = cellSize * scale;
    QImage sheet(cell * kSheetColumns, cell * kSheetRows, QImage::Format_RGB888);
    sheet.fill(Qt::black);
    const BallSamples ball = SampleBall(cell, MarginFor(cellSize) * scale);
    for (int index = 0; index < int(highlights.size()); ++index) {
        const int left = cell * (index % kSheetColumns);
        const int top = cell * (index / kSheetColumns);
        DrawSprite(sheet, left, top, ball, highlights[index]);
    }
    return sheet;
}

// A ball on a transparent square, its edge soft through alpha.
QImage DrawTransparentBall(int size, QRgb highlight) {
    const BallSamples ball = SampleBall(size, 0);
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const PixelSample& sample = ball.pixels[y * size + x];
            const QRgb colour = Tinted(highlight, sample.shade / ball.brightest);
            const int alpha = int(std::lround(sample.coverage * 255));
            image.setPixel(x, y, qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha));
        }
    }
    return image;
}

// Three of the game's balls, red, blue and green, stacked in a little pyramid.
QImage DrawIcon(int size) {
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    const int ballSize = int(std::lround(size * 0.52));
    const int low = size - ballSize;
    const int middle = (size - ballSize) / 2;
    QPainter painter(&icon);
    painter.drawImage(0, low, DrawTransparentBall(ballSize, kHighlights[15]));
    painter.drawImage(low, low, DrawTransparentBall(ballSize, kHighlights[4]));
    painter.drawImage(middle, 0, DrawTransparentBall(ballSize, kHighlights[2]));
    painter.end();
    return icon.convertToFormat(QImage::Format_ARGB32);
}

bool Save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "sprite_generator: cannot write %s\n", qPrintable(path));
    return false;
}

// Sheets named "balls-<cell size><suffix>.png", and "...@2x.png" for twice the resolution.
bool WriteSheets(const QDir& dir, const Palette& highlights, const QString& suffix) {
    for (int cellSize : kCellSizes) {
        const QString name = QStringLiteral("balls-%1%2").arg(cellSize).arg(suffix);
        if (!Save(DrawSheet(highlights, cellSize, 1), dir.filePath(name + ".png"))) return false;
        if (!Save(DrawSheet(highlights, cellSize, 2), dir.filePath(name + "@2x.png"))) {
            return false;
        }
    }
    return true;
}

bool WriteIcons(const QDir& dir) {
    for (int size : kIconSizes) {
        if (!Save(DrawIcon(size), dir.filePath(QStringLiteral("zambrola-%1.png").arg(size)))) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sprite_generator <output directory>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath("sprites") || !out.mkpath("icons")) {
        std::fprintf(stderr, "sprite_generator: cannot create folders in %s\n", argv[1]);
        return 1;
    }
    const QDir sprites(out.filePath("sprites"));
    const bool written = WriteSheets(sprites, kHighlights, QString()) &&
                         WriteSheets(sprites, kColourBlindHighlights, QStringLiteral("-cb")) &&
                         WriteIcons(QDir(out.filePath("icons")));
    return written ? 0 : 1;
}
