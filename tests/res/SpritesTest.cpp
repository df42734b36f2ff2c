/*
 * Loads the ball sheets and program icons from the resources and checks them pixel by pixel.
 * AllSheets lists the sheets by palette, scale and ball size, and each Sheet works out the cell
 * size, margin and path that the tests compare the loaded image with. Measurements on single balls
 * go through small helpers that turn a colour number into its cell. The sheet tests need no Qt
 * application object; the test that makes pixmaps creates its own.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "res/Sprites.h"

namespace {

// Ten columns and two rows hold the 20 ball colours, numbered from 1 in reading order.
constexpr int kSheetColumns = 10;
constexpr int kSheetRows = 2;

// One sprite sheet as the game window uses it: a ball size at a device-pixel ratio, in a palette.
struct Sheet {
    int sizeIndex;
    int scale;  // 1, or 2 for the HiDPI version
    Palette palette = Palette::Usual;

    // Index 0 to 4 gives 10 to 50 pixels, and twice that on the 2x sheets.
    int Cell() const { return (sizeIndex * 10 + 10) * scale; }
    // Black rim between the ball and the cell's edge: none at index 0, 1 pixel at 1 and 2, 2
    // pixels at 3 and 4. It doubles with the scale so that the ball keeps its proportions.
    int Margin() const { return (sizeIndex >= 3 ? 2 : sizeIndex >= 1 ? 1 : 0) * scale; }
    QString Path() const {
        const int id = g_sheetIds[sizeIndex];
        return scale == 1 ? SheetPath(id, palette) : SheetPath2x(id, palette);
    }
    QImage Load() const { return QImage(Path()); }
    QString Name() const { return QStringLiteral("%1 (scale %2)").arg(Path()).arg(scale); }
};

std::vector<Sheet> AllSheets() {
    std::vector<Sheet> sheets;
    // Two palettes, two scales and five sizes make 20 sheets.
    for (Palette palette : {Palette::Usual, Palette::ColourBlind}) {
        for (int scale : {1, 2}) {
            for (int sizeIndex = 0; sizeIndex < 5; ++sizeIndex) {
                sheets.push_back({sizeIndex, scale, palette});
            }
        }
    }
    return sheets;
}

bool IsBlack(QRgb pixel) { return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0; }

// True when no point of the pixel square at (x, y) lies inside the ball circle of its cell.
bool PixelOutsideBall(const Sheet& sheet, int x, int y) {
    const int cell = sheet.Cell();
    const double centre = cell / 2.0;
    const double radius = centre - sheet.Margin();
    const int cellX = x % cell;
    const int cellY = y % cell;
    // Distance from the centre to the nearest edge of the pixel square, or 0 where the square
    // reaches across the centre line. In a 10-pixel cell without margin, pixel (0, 0) gives 4 and
    // 4, and 32 >= 25 puts it outside; pixel (1, 1) gives 3 and 3, and 18 lies inside.
    const double dx = std::max({cellX - centre, 0.0, centre - (cellX + 1)});
    const double dy = std::max({cellY - centre, 0.0, centre - (cellY + 1)});
    return dx * dx + dy * dy >= radius * radius;
}

struct Brightest {
    QRgb colour = 0;
    int x = 0;  // within the cell
    int y = 0;
};

Brightest BrightestPixelOfBall(const QImage& image, const Sheet& sheet, int colour) {
    const int cell = sheet.Cell();
    // Colours count from 1, so colour 12 on a 50-pixel sheet starts at (50, 50).
    const int left = cell * ((colour - 1) % kSheetColumns);
    const int top = cell * ((colour - 1) / kSheetColumns);
    Brightest best;
    // Below the sum of a black pixel, so the first pixel is always taken. The strict comparison in
    // the loop then keeps the first of equally bright pixels in reading order.
    int bestSum = -1;
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            const QRgb pixel = image.pixel(left + x, top + y);
            const int sum = qRed(pixel) + qGreen(pixel) + qBlue(pixel);
            if (sum > bestSum) {
                bestSum = sum;
                best = {pixel, x, y};
            }
        }
    }
    return best;
}

// Sum over the three channels of how far `pixel` lies from the mean of a 2x2 block.
int DifferenceFromBlockMean(const QRgb (&block)[4], QRgb pixel) {
    int difference = 0;
    // Red, green and blue in a QRgb; alpha is left out.
    for (int shift : {16, 8, 0}) {
        int sum = 0;
        for (QRgb p : block) sum += (p >> shift) & 0xFF;
        // Adding 2 rounds the mean to the nearest value: a sum of 43 gives 11, not 10. The cast to
        // int keeps the subtraction signed, since the masked channel is unsigned and a negative
        // difference would wrap.
        difference += std::abs((sum + 2) / 4 - int((pixel >> shift) & 0xFF));
    }
    return difference;
}

TEST(SpriteSheetTest, EverySheetLoadsWithItsExactSizeAndNoAlpha) {
    for (const Sheet& sheet : AllSheets()) {
        SCOPED_TRACE(sheet.Name().toStdString());
        const QImage image = sheet.Load();
        // Stops at the first sheet that does not load, as the checks after it would say nothing
        // about a null image.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(sheet.Cell() * kSheetColumns, sheet.Cell() * kSheetRows));
        EXPECT_FALSE(image.hasAlphaChannel());
    }
}

TEST(SpriteSheetTest, EverythingOutsideTheBallsIsPureBlack) {
    for (const Sheet& sheet : AllSheets()) {
        SCOPED_TRACE(sheet.Name().toStdString());
        const QImage image = sheet.Load();
        ASSERT_FALSE(image.isNull());
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Pixels are counted and checked once per sheet, so a bad sheet gives one failure
                // instead of thousands. Pixels the circle only cuts through are not counted,
                // because they may carry the ball's smoothed edge.
                if (PixelOutsideBall(sheet, x, y) && !IsBlack(image.pixel(x, y))) ++coloured;
            }
        }
        EXPECT_EQ(coloured, 0);
    }
}

// The ball reaches its circle: from the margin at the top to the margin at the bottom.
TEST(SpriteSheetTest, EveryBallSpansItsCellDownToTheMargins) {
    for (const Sheet& sheet : AllSheets()) {
        SCOPED_TRACE(sheet.Name().toStdString());
        const QImage image = sheet.Load();
        ASSERT_FALSE(image.isNull());
        const int cell = sheet.Cell();
        for (int colour = 1; colour <= 20; ++colour) {
            SCOPED_TRACE(colour);
            const int left = cell * ((colour - 1) % kSheetColumns);
            const int top = cell * ((colour - 1) / kSheetColumns);
            // Start values that no margin matches, so a cell that is black throughout fails both
            // checks.
            int first = cell;
            int last = -1;
            for (int y = 0; y < cell; ++y) {
                for (int x = 0; x < cell; ++x) {
                    if (IsBlack(image.pixel(left + x, top + y))) continue;
                    first = std::min(first, y);
                    last = std::max(last, y);
                }
            }
            // On the 50-pixel sheet the margin is 2, so the ball must reach from row 2 to row 47.
            EXPECT_EQ(first, sheet.Margin());
            EXPECT_EQ(last, cell - sheet.Margin() - 1);
        }
    }
}

// The highlight is written as 0xRRGGBB without alpha, which does no harm because only the three
// colour channels are compared.
struct BallCase {
    int colour;
    QRgb highlight;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of BallCase.
void PrintTo(const BallCase& ball, std::ostream* out) {
    *out << "colour " << ball.colour << " #" << std::hex << ball.highlight;
}

class BallHighlightTest : public testing::TestWithParam<BallCase> {};

// The brightest pixel of each ball is its colour's highlight, lit from the upper left: about a
// third in from the left and a quarter down. Checked on every sheet of the usual colours, the
// 50-pixel one included.
TEST_P(BallHighlightTest, BrightestPixelIsTheHighlightAtTheUpperLeft) {
    constexpr int kTolerance = 3;
    const BallCase ball = GetParam();
    for (const Sheet& sheet : AllSheets()) {
        // The highlights in the table belong to the usual palette only.
        if (sheet.palette != Palette::Usual) continue;
        SCOPED_TRACE(sheet.Name().toStdString());
        const QImage image = sheet.Load();
        ASSERT_FALSE(image.isNull());
        const Brightest brightest = BrightestPixelOfBall(image, sheet, ball.colour);
        EXPECT_NEAR(qRed(brightest.colour), qRed(ball.highlight), kTolerance);
        EXPECT_NEAR(qGreen(brightest.colour), qGreen(ball.highlight), kTolerance);
        EXPECT_NEAR(qBlue(brightest.colour), qBlue(ball.highlight), kTolerance);
        const int cell = sheet.Cell();
        // A tenth of the cell, but at least one pixel. At 10 pixels this allows columns 3 and 4
        // and rows 2 and 3; at 50 pixels, columns 12 to 21 and rows 8 to 17.
        const int slack = std::max(1, cell / 10);
        EXPECT_NEAR(brightest.x, cell / 3.0, slack);
        EXPECT_NEAR(brightest.y, cell / 4.0, slack);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TwentyColours, BallHighlightTest,
    testing::Values(BallCase{1, 0x7B7B7B}, BallCase{2, 0xCF45B5}, BallCase{3, 0x43CF43},
                    BallCase{4, 0xE17DFC}, BallCase{5, 0x7CAFFC}, BallCase{6, 0xA63232},
                    BallCase{7, 0xC5FFFF}, BallCase{8, 0xF2FFB9}, BallCase{9, 0xFFFFFF},
                    BallCase{10, 0xE08A45}, BallCase{11, 0xD8D8D8}, BallCase{12, 0xFFB9D6},
                    BallCase{13, 0xF69595}, BallCase{14, 0x3434A8}, BallCase{15, 0xB9CF45},
                    BallCase{16, 0xFF2D2D}, BallCase{17, 0x467E46}, BallCase{18, 0xC195BD},
                    BallCase{19, 0xD0FFD4}, BallCase{20, 0x8B5945}),
    [](const testing::TestParamInfo<BallCase>& testCase) {
        return "Colour" + std::to_string(testCase.param.colour);
    });

// The 2x sheets are drawn at their own resolution: most 2x2 blocks inside the balls are not
// uniform (as doubled pixels would be), yet averaged down they give back the 1x picture.
TEST(SpriteSheetTest, DoubleResolutionSheetsAreTheSameArtworkWithMoreDetail) {
    for (const Sheet& single : AllSheets()) {
        if (single.scale != 1) continue;
        SCOPED_TRACE(single.Name().toStdString());
        const QImage small = single.Load();
        // The partner sheet has the same ball size and palette; only the scale differs.
        const QImage large = Sheet{single.sizeIndex, 2, single.palette}.Load();
        ASSERT_FALSE(small.isNull());
        ASSERT_FALSE(large.isNull());
        ASSERT_EQ(large.size(), small.size() * 2);

        int ballBlocks = 0;
        int detailedBlocks = 0;
        long difference = 0;
        for (int y = 0; y < small.height(); ++y) {
            for (int x = 0; x < small.width(); ++x) {
                const QRgb block[4] = {large.pixel(2 * x, 2 * y), large.pixel(2 * x + 1, 2 * y),
                                       large.pixel(2 * x, 2 * y + 1),
                                       large.pixel(2 * x + 1, 2 * y + 1)};
                const QRgb pixel = small.pixel(x, y);
                // Counted for background pixels too, which is why the mean below is divided by the
                // whole area. Only the count of detailed blocks is limited to the balls.
                difference += DifferenceFromBlockMean(block, pixel);
                if (IsBlack(pixel)) continue;
                ++ballBlocks;
                // Comparing the other three pixels with the first is enough: if none differs from
                // it, the block is uniform.
                if (std::any_of(block + 1, block + 4, [&](QRgb p) { return p != block[0]; })) {
                    ++detailedBlocks;
                }
            }
        }
        EXPECT_GT(detailedBlocks, ballBlocks * 3 / 4);
        // Average difference per channel and pixel. The 10-pixel sheet has 100 x 20 pixels and so
        // 6000 channel values, which may differ by less than 24000 in total.
        const double meanDifference = double(difference) / (3.0 * small.width() * small.height());
        EXPECT_LT(meanDifference, 4.0);
    }
}

TEST(SpriteSheetTest, IdsThatNameNoSheetGiveNoPathAndNoImage) {
    // 133 and 139 lie directly beside the valid ids 134 to 138, so a range check that is off by
    // one shows here.
    for (int id : {0, 133, 139, -1}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(SheetPath(id).isEmpty());
        EXPECT_TRUE(SheetPath2x(id).isEmpty());
        EXPECT_TRUE(QImage(SheetPath(id)).isNull());
    }
    EXPECT_EQ(SheetPath(138), ":/sprites/balls-50.png");
    EXPECT_EQ(SheetPath2x(134), ":/sprites/balls-10@2x.png");
    EXPECT_EQ(SheetPath(136, Palette::ColourBlind), ":/sprites/balls-30-cb.png");
    EXPECT_EQ(SheetPath2x(137, Palette::ColourBlind), ":/sprites/balls-40-cb@2x.png");
    EXPECT_TRUE(SheetPath(139, Palette::ColourBlind).isEmpty());
}

TEST(ProgramIconTest, EverySizeIsDrawnOnATransparentBackground) {
    for (int size : g_iconSizes) {
        SCOPED_TRACE(size);
        const QImage icon(IconPath(size));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        ASSERT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size - 1, 0)), 0);
        int opaque = 0;
        for (int y = 0; y < size; ++y) {
            // Only fully opaque pixels count, not the half-transparent ones of a smoothed edge. At
            // size 32 more than 256 of them are required, which an almost empty image would fail.
            for (int x = 0; x < size; ++x) opaque += qAlpha(icon.pixel(x, y)) == 255 ? 1 : 0;
        }
        EXPECT_GT(opaque, size * size / 4);
    }
    EXPECT_TRUE(IconPath(24).isEmpty());
}

// A window icon asked for at a device-pixel ratio of 2 comes from the image drawn at twice the
// size, not from a scaled-up small one.
TEST(ProgramIconTest, HighResolutionRequestsGetTheLargerDrawing) {
    // Qt takes argc by reference and keeps using both arguments, so they must outlive the
    // application object. The name is an array because argv needs writable characters.
    int argc = 1;
    char name[] = "res_tests";
    char* argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);  // pixmaps need one; created only when this test runs

    const QIcon icon = ProgramIcon();
    // 32 logical pixels at a ratio of 2 need 64 real ones.
    const QPixmap sharp = icon.pixmap(QSize(32, 32), 2.0);
    EXPECT_EQ(sharp.size(), QSize(64, 64));
    // Images of different formats never compare equal, so both sides are converted to the same one
    // first.
    EXPECT_EQ(sharp.toImage().convertToFormat(QImage::Format_ARGB32),
              QImage(IconPath(64)).convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
              QImage(IconPath(16)).convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
