#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

// Edge of one board cell in pixels for ball-size index 0..4: 10, 20, 30, 40 or 50, one sprite
// sheet and one entry of the settings dialog's size list each.
constexpr int32_t CellSizeOf(int32_t sizeIndex) { return sizeIndex * 10 + 10; }

// What the settings dialog accepts; every preset lies inside, and a hand-edited profile is
// brought inside.
struct SettingRange {
    int32_t min;
    int32_t max;

    constexpr bool Contains(int32_t value) const { return value >= min && value <= max; }
    constexpr int32_t Clamp(int32_t value) const { return std::clamp(value, min, max); }
};

inline constexpr SettingRange kColorsRange{3, 10};
inline constexpr SettingRange kColumnsRange{4, 100};
inline constexpr SettingRange kRowsRange{5, 100};
inline constexpr SettingRange kSizeIndexRange{0, 4};

// The settings every part of the game reads: the board keeps no dimensions of its own.
struct GameSettings {
    int32_t scheme = 0;  // preset index 0..9, or -1 for custom settings
    int32_t sizeIndex = 4;
    int32_t cellSize = CellSizeOf(4);  // always CellSizeOf(sizeIndex)
    int32_t columns = 10;
    int32_t rows = 8;
    int32_t colors = 4;
    int32_t refill = 0;      // 0 or 1
    int32_t shiftRight = 0;  // 0 or 1
    int32_t symbols = 0;     // 0 or 1: a mark on every ball besides its colour (key K)
    int32_t palette = 0;     // 0 or 1: the balls in colours for colour-blind players (key P)

    // Copies row `index` (0..9) of g_schemes; an index outside the table changes nothing.
    void ApplyScheme(int32_t index);

    bool operator==(const GameSettings&) const = default;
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
