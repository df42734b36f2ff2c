/*
 * Checks that applying a preset by its index fills the settings from the scheme table, that an
 * index outside the table leaves them untouched, and that a scheme's name can be looked up by the
 * same index. Each test builds its own settings object, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include "game/GameSettings.h"
#include "tests/common/PrintSettings.h"

TEST(GameSettings, EveryPresetKeepsCellSizeAndDialogRanges) {
    for (int32_t index = 0; index < kSchemeCount; ++index) {
        GameSettings settings;
        settings.sizeIndex = 0;  // must be overwritten
        settings.ApplyScheme(index);
        SCOPED_TRACE(index);
        EXPECT_EQ(settings.scheme, index);
        // The two fields must move together: index 0 means size 10, index 4 means size 50.
        EXPECT_EQ(settings.cellSize, settings.sizeIndex * 10 + 10);
        EXPECT_EQ(settings.cellSize, g_schemes[index].cellSize);
        EXPECT_GE(settings.colors, 3);
        EXPECT_LE(settings.colors, 10);
        EXPECT_GE(settings.columns, 4);
        EXPECT_LE(settings.columns, 100);
        EXPECT_GE(settings.rows, 5);
        EXPECT_LE(settings.rows, 100);
        EXPECT_EQ(settings.refill, 1);
    }
}

TEST(GameSettings, PresetNineIsTheLargeFastBoard) {
    GameSettings settings;
    settings.ApplyScheme(9);
    EXPECT_EQ(settings.columns, 72);
    EXPECT_EQ(settings.rows, 48);
    EXPECT_EQ(settings.cellSize, 10);
    EXPECT_EQ(settings.colors, 4);
    EXPECT_EQ(settings.refill, 1);
    EXPECT_EQ(settings.shiftRight, 1);
}

TEST(GameSettings, PlusPresetDiffersOnlyInShiftingRows) {
    GameSettings plain;
    plain.ApplyScheme(0);
    GameSettings plus = plain;
    plus.ApplyScheme(1);
    EXPECT_EQ(plus.scheme, 1);
    EXPECT_EQ(plus.shiftRight, 1);
    // Undoing the two expected differences lets the comparison of the whole objects show that no
    // other field differs.
    plus.scheme = plain.scheme;
    plus.shiftRight = plain.shiftRight;
    EXPECT_EQ(plus, plain);
}

TEST(GameSettings, IndexOutsideTheTableChangesNothing) {
    GameSettings settings;
    const GameSettings before = settings;
    settings.ApplyScheme(10);
    // Negative indexes are ignored just like those past the end.
    settings.ApplyScheme(-2);
    EXPECT_EQ(settings, before);
}

TEST(SchemeName, NamesPresetsAndCallsEverythingElseCustom) {
    EXPECT_EQ(SchemeName(0), "mini");
    EXPECT_EQ(SchemeName(9), "kto się zmęczy pierwszy III");
    EXPECT_EQ(SchemeName(-1), "NIESTANDARDOWA");
    EXPECT_EQ(SchemeName(-7), "NIESTANDARDOWA");
    EXPECT_EQ(SchemeName(10), "NIESTANDARDOWA");
}
