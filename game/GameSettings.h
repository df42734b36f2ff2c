#pragma once

#include <array>
#include <cstdint>
#include <string>

// The settings every part of the game reads: the board keeps no dimensions of its own.
struct GameSettings {
    int32_t scheme = 0;  // preset index 0..9, or -1 for custom settings
    int32_t sizeIndex = 4;
    int32_t cellSize = 50;  // always sizeIndex * 10 + 10
    int32_t columns = 10;
    int32_t rows = 8;
    int32_t colors = 4;
    int32_t refill = 0;      // 0 or 1
    int32_t shiftRight = 0;  // 0 or 1

    // Copies row `index` (0..9) of g_schemes; an index outside the table changes nothing.
    void ApplyScheme(int32_t index);
};

struct GameScheme {
    const char* name;  // UTF-8
    int32_t sizeIndex;
    int32_t cellSize;
    int32_t columns;
    int32_t rows;
    int32_t colors;
    int32_t refill;
    int32_t shiftRight;
};

inline constexpr int32_t kCustomScheme = -1;
inline constexpr int32_t kSchemeCount = 10;

extern GameSettings g_settings;
extern const std::array<GameScheme, kSchemeCount> g_schemes;

// Display name of a scheme index: the preset's name, "NIESTANDARDOWA" for custom settings.
std::string SchemeName(int32_t scheme);

// Caption of the scores of one combination, "Wyniki (<scheme name>): kolorów: C, plansza: XxY".
std::string ScoresCaption(int32_t scheme, int32_t colors, int32_t columns, int32_t rows);
