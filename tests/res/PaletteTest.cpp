// The colours for colour-blind players, measured on the sprites themselves: each ball's body
// colour as the normal eye and the three kinds of colour blindness at full severity see it, and
// the CIEDE2000 difference between every two of them.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "res/Sprites.h"

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
using Triple = std::array<double, 3>;

struct Vision {
    const char* name;
    Matrix simulation;  // on linear RGB
};

// Machado, Oliveira and Fernandes (2009), severity 1.
const std::array<Vision, 4> kVisions = {{
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
}};

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIELAB under D65 of an sRGB colour as `vision` sees it.
Triple SeenLab(QRgb colour, const Vision& vision) {
    const Triple rgb = {Linear(qRed(colour)), Linear(qGreen(colour)), Linear(qBlue(colour))};
    Triple seen{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            seen[row] += vision.simulation[row][column] * rgb[column];
        }
        seen[row] = std::clamp(seen[row], 0.0, 1.0);
    }
    const double x = (0.4124564 * seen[0] + 0.3575761 * seen[1] + 0.1804375 * seen[2]) / 0.95047;
    const double y = 0.2126729 * seen[0] + 0.7151522 * seen[1] + 0.0721750 * seen[2];
    const double z = (0.0193339 * seen[0] + 0.1191920 * seen[1] + 0.9503041 * seen[2]) / 1.08883;
    auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

double HueDegrees(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double hue = std::atan2(b, a) * 180 / std::numbers::pi;
    return hue < 0 ? hue + 360 : hue;
}

// Sharma, Wu and Dalal's formulation, with kL = kC = kH = 1.
double DeltaE2000(const Triple& first, const Triple& second) {
    const auto [l1, a1, b1] = first;
    const auto [l2, a2, b2] = second;
    const double meanChroma = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
    const double power7 = std::pow(meanChroma, 7);
    const double g = 0.5 * (1 - std::sqrt(power7 / (power7 + std::pow(25.0, 7))));
    const double a1p = (1 + g) * a1;
    const double a2p = (1 + g) * a2;
    const double c1 = std::hypot(a1p, b1);
    const double c2 = std::hypot(a2p, b2);
    const double h1 = HueDegrees(b1, a1p);
    const double h2 = HueDegrees(b2, a2p);
    double hueStep = 0;
    if (c1 * c2 != 0) {
        hueStep = h2 - h1;
        if (hueStep > 180) hueStep -= 360;
        if (hueStep < -180) hueStep += 360;
    }
    const double bigHueStep = 2 * std::sqrt(c1 * c2) * std::sin(Radians(hueStep / 2));
    const double meanL = (l1 + l2) / 2;
    const double meanC = (c1 + c2) / 2;
    double meanH = h1 + h2;
    if (c1 * c2 != 0) {
        if (std::abs(h1 - h2) <= 180) {
            meanH = (h1 + h2) / 2;
        } else {
            meanH = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
        }
    }
    const double t = 1 - 0.17 * std::cos(Radians(meanH - 30)) +
                     0.24 * std::cos(Radians(2 * meanH)) + 0.32 * std::cos(Radians(3 * meanH + 6)) -
                     0.20 * std::cos(Radians(4 * meanH - 63));
    const double rotation = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double meanC7 = std::pow(meanC, 7);
    const double rc = 2 * std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(meanL - 50, 2) / std::sqrt(20 + std::pow(meanL - 50, 2));
    const double sc = 1 + 0.045 * meanC;
    const double sh = 1 + 0.015 * meanC * t;
    const double rt = -std::sin(Radians(2 * rotation)) * rc;
    const double dl = (l2 - l1) / sl;
    const double dc = (c2 - c1) / sc;
    const double dh = bigHueStep / sh;
    return std::sqrt(dl * dl + dc * dc + dh * dh + rt * dc * dh);
}

// The body colour of ball `colour` (1..20): the pixel at its centre on the largest sheet.
QRgb BodyColour(const QImage& sheet, int colour) {
    constexpr int kCell = 50;
    return sheet.pixel((colour - 1) % 10 * kCell + kCell / 2,
                       (colour - 1) / 10 * kCell + kCell / 2);
}

// The smallest difference between two of the first `count` balls as `vision` sees them.
double SmallestDifference(const QImage& sheet, int count, const Vision& vision) {
    double smallest = 1e9;
    for (int first = 1; first <= count; ++first) {
        for (int second = first + 1; second <= count; ++second) {
            smallest = std::min(smallest, DeltaE2000(SeenLab(BodyColour(sheet, first), vision),
                                                     SeenLab(BodyColour(sheet, second), vision)));
        }
    }
    return smallest;
}

// Known pairs, so that a fault in the measure itself shows.
TEST(ColourDifferenceTest, MatchesPublishedPairsAndSeesThroughTheSimulation) {
    EXPECT_NEAR(DeltaE2000({50, 2.6772, -79.7751}, {50, 0, -82.7485}), 2.0425, 1e-4);
    EXPECT_NEAR(DeltaE2000({50, 2.5, 0}, {73, 25, -18}), 27.1492, 1e-4);
    EXPECT_NEAR(DeltaE2000({22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}), 2.0373, 1e-4);
    const Vision& normal = kVisions[0];
    const Triple white = SeenLab(0xFFFFFF, normal);
    EXPECT_NEAR(white[0], 100, 1e-3);
    EXPECT_NEAR(white[1], 0, 1e-2);
    // Red and green, far apart for the normal eye, come close for those without red or green cones.
    EXPECT_GT(DeltaE2000(SeenLab(0xCC3300, normal), SeenLab(0x669900, normal)), 30);
    EXPECT_LT(DeltaE2000(SeenLab(0xCC3300, kVisions[2]), SeenLab(0x669900, kVisions[2])), 10);
}

// The five colours of the presets stay apart for every eye; the usual sheets do not manage it.
TEST(ColourBlindPaletteTest, TheFirstFiveStayApartUnderEveryVision) {
    const QImage colourBlind(SheetPath(g_sheetIds[4], Palette::ColourBlind));
    const QImage usual(SheetPath(g_sheetIds[4]));
    ASSERT_FALSE(colourBlind.isNull());
    ASSERT_FALSE(usual.isNull());
    double usualWorst = 1e9;
    for (const Vision& vision : kVisions) {
        SCOPED_TRACE(vision.name);
        EXPECT_GE(SmallestDifference(colourBlind, 5, vision), 10);
        usualWorst = std::min(usualWorst, SmallestDifference(usual, 5, vision));
    }
    EXPECT_LT(usualWorst, 1);
}

// Six to ten colours, as the README gives them: the smallest difference under each vision.
TEST(ColourBlindPaletteTest, FiguresForSixToTenColours) {
    const QImage sheet(SheetPath(g_sheetIds[4], Palette::ColourBlind));
    ASSERT_FALSE(sheet.isNull());
    struct Row {
        int colours;
        std::array<double, 4> smallest;  // normal, protanopia, deuteranopia, tritanopia
    };
    const std::vector<Row> table = {
        {6, {13.01, 13.12, 12.08, 10.86}}, {7, {12.93, 10.51, 11.84, 10.86}},
        {8, {12.93, 10.51, 9.63, 10.86}},  {9, {12.53, 10.51, 9.63, 10.86}},
        {10, {12.53, 10.51, 8.21, 7.90}},
    };
    for (const Row& row : table) {
        for (size_t vision = 0; vision < kVisions.size(); ++vision) {
            const double smallest = SmallestDifference(sheet, row.colours, kVisions[vision]);
            EXPECT_NEAR(smallest, row.smallest[vision], 0.05)
                << row.colours << " colours, " << kVisions[vision].name;
        }
    }
}

}  // namespace
