// The texts of the status band and the sprite sheets they are drawn beside.
#include <gtest/gtest.h>

#include "res/Sprites.h"
#include "ui/SpriteSheets.h"
#include "ui/StatusBand.h"

namespace {

TEST(StatusBandTest, ScoreLineNamesTheStateTheTotalAndTheColoursLeft) {
    struct Case {
        int32_t total;
        bool active;
        std::vector<uint32_t> counts;
        QString line;
    };
    // Colours with no balls left are dropped from the list, not shown as 0: {1, 0, 1, 0, 2} gives
    // (1,1,2). A list of zeros and an empty list both leave bare brackets, and `active` alone
    // picks the opening words.
    const std::vector<Case> cases = {
        {56, true, {12, 7, 9, 4}, QStringLiteral("Wynik : 56. (12,7,9,4)")},
        {1522, false, {1, 0, 1, 0, 2}, QStringLiteral("Końcowy wynik : 1522. (1,1,2)")},
        {2160, false, {0, 0, 0, 0}, QStringLiteral("Końcowy wynik : 2160. ()")},
        {0, true, {}, QStringLiteral("Wynik : 0. ()")},
        {-5, true, {3}, QStringLiteral("Wynik : -5. (3)")},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(ScoreLine(testCase.total, testCase.active, testCase.counts), testCase.line);
    }
}

TEST(StatusBandTest, PointsAndHelpTexts) {
    // The spaces outside the brackets belong to the text and are compared too.
    EXPECT_EQ(PointsText(0), QStringLiteral(" [Punkty: 0] "));
    EXPECT_EQ(PointsText(20), QStringLiteral(" [Punkty: 20] "));
    EXPECT_EQ(HelpLine(),
              QStringLiteral(" F2-nowa gra    F3-ustawienia     F4-wyniki     F11-wyślij wyniki"
                             "     F12-O grze"));
}

TEST(SpriteSheetTest, EverySizeHasItsSheetAtBothScalesAndNothingElseHasOne) {
    for (int sizeIndex = 0; sizeIndex < int(g_sheetIds.size()); ++sizeIndex) {
        for (int scale : {1, 2}) {
            const QImage* sheet = SpriteSheet(sizeIndex, scale);
            // An assertion that stops the test, because the lines below read through the pointer.
            ASSERT_NE(sheet, nullptr) << sizeIndex << " " << scale;
            // Index 0 means cells of 10 pixels and each step adds 10: index 2 at scale 2 expects
            // cells of 60 and a sheet of 600 × 120.
            const int cell = (sizeIndex * 10 + 10) * scale;
            EXPECT_EQ(sheet->size(), QSize(10 * cell, 2 * cell));
            EXPECT_EQ(sheet, SpriteSheet(sizeIndex, scale));  // decoded once
        }
    }
    // One index below the range, one just past it, and a scale that is neither 1 nor 2.
    EXPECT_EQ(SpriteSheet(-1, 1), nullptr);
    EXPECT_EQ(SpriteSheet(int(g_sheetIds.size()), 1), nullptr);
    EXPECT_EQ(SpriteSheet(0, 3), nullptr);
}

}  // namespace
