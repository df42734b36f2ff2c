/*
 * Holds the settings object shared by the program and the preset table, and builds the Polish
 * texts that name a scheme. An index outside the table leaves settings unchanged but still yields
 * a name, the one for custom settings.
 */
#include "game/GameSettings.h"

GameSettings g_settings;

// A row's position is its scheme index, so reordering rows changes what a stored index means.
const std::array<GameScheme, kSchemeCount> g_schemes = {{
    {"mini", 4, 50, 6, 6, 4, 1, 0},
    {"mini plus", 4, 50, 6, 6, 4, 1, 1},
    {"standard", 4, 50, 8, 8, 5, 1, 0},
    {"standard plus", 4, 50, 8, 8, 5, 1, 1},
    {"maxi", 2, 30, 25, 16, 5, 1, 0},
    {"maxi plus", 2, 30, 25, 16, 5, 1, 1},
    {"szybki Fenzo", 4, 50, 6, 6, 3, 1, 1},
    {"kto się zmęczy pierwszy I", 2, 30, 24, 16, 4, 1, 1},
    {"kto się zmęczy pierwszy II", 1, 20, 36, 24, 4, 1, 1},
    {"kto się zmęczy pierwszy III", 0, 10, 72, 48, 4, 1, 1},
}};

void GameSettings::ApplyScheme(int32_t index) {
    if (index < 0 || index >= kSchemeCount) return;
    const GameScheme& preset = g_schemes[static_cast<size_t>(index)];
    scheme = index;
    sizeIndex = preset.sizeIndex;
    columns = preset.columns;
    rows = preset.rows;
    colors = preset.colors;
    refill = preset.refill;
    shiftRight = preset.shiftRight;
    // Computed from the index just copied, not taken from the row's own cellSize: index 2 gives
    // 30. Symbols and palette keep their values.
    cellSize = CellSizeOf(sizeIndex);
}

std::string SchemeName(int32_t scheme) {
    if (scheme < 0 || scheme >= kSchemeCount) return "NIESTANDARDOWA";
    return g_schemes[static_cast<size_t>(scheme)].name;
}

std::string ScoresCaption(int32_t scheme, int32_t colors, int32_t columns, int32_t rows) {
    return "Wyniki (" + SchemeName(scheme) + "): kolorów: " + std::to_string(colors) +
           ", plansza: " + std::to_string(columns) + "x" + std::to_string(rows);
}
