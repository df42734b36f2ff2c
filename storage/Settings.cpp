#include "storage/Settings.h"

#include <string_view>

#include "game/GameSettings.h"
#include "storage/Profile.h"

namespace {

constexpr std::string_view kSection = "Ogolne";
constexpr int32_t kDefaultScheme = 3;

// A hand-edited file may hold anything: values come into the settings dialog's ranges.
void LoadCustomSettings(const profile::Snapshot& file) {
    g_settings.colors = kColorsRange.Clamp(file.ReadInt(kSection, "Ustawienia_C", 4));
    g_settings.columns = kColumnsRange.Clamp(file.ReadInt(kSection, "Ustawienia_X", 10));
    g_settings.rows = kRowsRange.Clamp(file.ReadInt(kSection, "Ustawienia_Y", 8));
    g_settings.refill = file.ReadInt(kSection, "Ustawienia_A", 0) != 0 ? 1 : 0;
    g_settings.shiftRight = file.ReadInt(kSection, "Ustawienia_S", 0) != 0 ? 1 : 0;
    g_settings.sizeIndex = kSizeIndexRange.Clamp(file.ReadInt(kSection, "Ustawienia_R", 4));
    g_settings.cellSize = CellSizeOf(g_settings.sizeIndex);
}

}  // namespace

void LoadSettings() {
    const profile::Snapshot file;
    // Apart from the board: the same under every scheme.
    g_settings.symbols = file.ReadInt(kSection, "Symbole", 0) != 0 ? 1 : 0;
    g_settings.palette = file.ReadInt(kSection, "Paleta", 0) != 0 ? 1 : 0;
    const int32_t scheme = file.ReadInt(kSection, "Schemat", kDefaultScheme);
    if (scheme == kCustomScheme) {
        g_settings.scheme = kCustomScheme;
        LoadCustomSettings(file);
    } else if (scheme >= 0 && scheme < kSchemeCount) {
        g_settings.ApplyScheme(scheme);
    } else {
        g_settings.ApplyScheme(kDefaultScheme);
    }
}

std::error_code SaveSettings() {
    // One write, so neither a crash nor another copy of the game closing at the same moment can
    // leave a mix of old and new settings.
    return profile::WriteStrings(kSection,
                                 {{"Schemat", IntToString(g_settings.scheme)},
                                  {"Ustawienia_C", IntToString(g_settings.colors)},
                                  {"Ustawienia_X", IntToString(g_settings.columns)},
                                  {"Ustawienia_Y", IntToString(g_settings.rows)},
                                  {"Ustawienia_A", g_settings.refill != 0 ? "1" : "0"},
                                  {"Ustawienia_S", g_settings.shiftRight != 0 ? "1" : "0"},
                                  {"Ustawienia_R", IntToString(g_settings.sizeIndex)},
                                  {"Symbole", g_settings.symbols != 0 ? "1" : "0"},
                                  {"Paleta", g_settings.palette != 0 ? "1" : "0"}});
}

std::string IntToString(int32_t value) { return std::to_string(value); }
