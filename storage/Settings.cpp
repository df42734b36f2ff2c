/*
 * Moves g_settings between memory and the kGeneralSection keys of the profile. Loading makes one
 * profile::Snapshot and takes every value from it: first the two flags that no scheme governs,
 * then the scheme number, which decides where the board's values come from. Only the custom scheme
 * reads them key by key; any other number goes through ApplyScheme. Saving hands all the keys to a
 * single WriteGeneralKeys call.
 */
#include "storage/Settings.h"

#include <string_view>

#include "game/GameSettings.h"
#include "storage/PlayerKey.h"
#include "storage/Profile.h"

namespace {

// Loading and saving share these names, so changing one orphans the value already stored in
// players' files.
constexpr char kSchemeKey[] = "Schemat";
constexpr char kColorsKey[] = "Ustawienia_C";
constexpr char kColumnsKey[] = "Ustawienia_X";
constexpr char kRowsKey[] = "Ustawienia_Y";
constexpr char kRefillKey[] = "Ustawienia_A";
constexpr char kShiftRightKey[] = "Ustawienia_S";
constexpr char kSizeIndexKey[] = "Ustawienia_R";
constexpr char kSymbolsKey[] = "Symbole";
constexpr char kPaletteKey[] = "Paleta";

// Serves both a missing scheme key and a number outside the known schemes.
constexpr int32_t kDefaultScheme = 3;

// A hand-edited file may hold anything: values come into the settings dialog's ranges.
void LoadCustomSettings(const profile::Snapshot& file) {
    g_settings.colors = kColorsRange.Clamp(file.ReadInt(kGeneralSection, kColorsKey, 4));
    g_settings.columns = kColumnsRange.Clamp(file.ReadInt(kGeneralSection, kColumnsKey, 10));
    g_settings.rows = kRowsRange.Clamp(file.ReadInt(kGeneralSection, kRowsKey, 8));
    // Any non-zero number counts as on: 7 is stored as 1.
    g_settings.refill = file.ReadInt(kGeneralSection, kRefillKey, 0) != 0 ? 1 : 0;
    g_settings.shiftRight = file.ReadInt(kGeneralSection, kShiftRightKey, 0) != 0 ? 1 : 0;
    g_settings.sizeIndex = kSizeIndexRange.Clamp(file.ReadInt(kGeneralSection, kSizeIndexKey, 4));
    // Must follow the clamp above, since the size is derived from the index; it has no key of its
    // own.
    g_settings.cellSize = CellSizeOf(g_settings.sizeIndex);
}

}  // namespace

void LoadSettings() {
    const profile::Snapshot file;
    // Apart from the board: the same under every scheme.
    g_settings.symbols = file.ReadInt(kGeneralSection, kSymbolsKey, 0) != 0 ? 1 : 0;
    g_settings.palette = file.ReadInt(kGeneralSection, kPaletteKey, 0) != 0 ? 1 : 0;
    const int32_t scheme = file.ReadInt(kGeneralSection, kSchemeKey, kDefaultScheme);
    if (scheme == kCustomScheme) {
        // Set by hand because this branch doesn't call ApplyScheme.
        g_settings.scheme = kCustomScheme;
        LoadCustomSettings(file);
    } else if (scheme >= 0 && scheme < kSchemeCount) {
        g_settings.ApplyScheme(scheme);
    } else {
        g_settings.ApplyScheme(kDefaultScheme);
    }
}

// The board keys are written under a preset scheme too, though LoadSettings reads them back only
// for kCustomScheme.
std::error_code SaveSettings() {
    // One write, so neither a crash nor another copy of the game closing at the same moment can
    // leave a mix of old and new settings.
    return WriteGeneralKeys({{kSchemeKey, IntToString(g_settings.scheme)},
                             {kColorsKey, IntToString(g_settings.colors)},
                             {kColumnsKey, IntToString(g_settings.columns)},
                             {kRowsKey, IntToString(g_settings.rows)},
                             {kRefillKey, g_settings.refill != 0 ? "1" : "0"},
                             {kShiftRightKey, g_settings.shiftRight != 0 ? "1" : "0"},
                             {kSizeIndexKey, IntToString(g_settings.sizeIndex)},
                             {kSymbolsKey, g_settings.symbols != 0 ? "1" : "0"},
                             {kPaletteKey, g_settings.palette != 0 ? "1" : "0"}});
}

std::string IntToString(int32_t value) { return std::to_string(value); }
