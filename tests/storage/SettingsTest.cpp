/*
 * Tests how the global g_settings travels through section Ogolne of the profile: LoadSettings
 * supplies defaults and corrects stored values, and SaveSettings writes the settings beside the
 * file's other content. Loading runs over a table of section texts with the settings expected from
 * them; saving is compared with the stored text or loaded back. Because the global outlives a
 * single load, the tests reset it before LoadSettings, so that a value left in memory cannot pass
 * for one read from the file.
 */
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "game/GameSettings.h"
#include "storage/Profile.h"
#include "storage/Settings.h"
#include "tests/common/PrintSettings.h"

namespace {

// The marks and the palette are set on top of the preset because they have keys of their own,
// which count under a preset as well.
GameSettings Preset(int32_t index, int32_t symbols = 0, int32_t palette = 0) {
    GameSettings settings;
    settings.ApplyScheme(index);
    settings.symbols = symbols;
    settings.palette = palette;
    return settings;
}

// The expected values are given by position, so reordering the members of GameSettings would
// change what a row means. Members left out at the end keep their defaults.
struct LoadCase {
    const char* what;
    const char* ogolne;     // lines of section "Ogolne"; nullptr: no file at all
    GameSettings expected;  // scheme, sizeIndex, cellSize, columns, rows, colors, refill,
                            // shiftRight, symbols
};

// The rows pin the ranges: 3 to 10 colours, 4 to 100 columns, 5 to 100 rows and size index 0 to 4,
// where the cell size is 10 * index + 10, so index 2 gives 30. Custom values outside them move to
// the nearest end, as 1000 columns become 100, but an unknown scheme such as 42 or -2 gives preset
// 3. The table is built before main, so ApplyScheme must work that early.
const std::vector<LoadCase> kLoadCases = {
    {"no file", nullptr, Preset(3)},
    {"empty section", "", Preset(3)},
    {"empty Schemat", "Schemat=\r\n", Preset(3)},
    {"custom with no other key", "Schemat=-1\r\n", {-1, 4, 50, 10, 8, 4, 0, 0}},
    {"refill flag any non-zero",
     "Schemat=-1\r\nUstawienia_A=5\r\nUstawienia_S=-2\r\n",
     {-1, 4, 50, 10, 8, 4, 1, 1}},
    {"preset ignores custom keys", "Schemat=0\r\nUstawienia_X=99\r\n", Preset(0)},
    {"size index gives the cell size",
     "Schemat=-1\r\nUstawienia_R=2\r\n",
     {-1, 2, 30, 10, 8, 4, 0, 0}},
    {"custom values as stored",
     "Schemat=-1\r\nUstawienia_C=6\r\nUstawienia_X=20\r\nUstawienia_Y=12\r\nUstawienia_A=1\r\n"
     "Ustawienia_S=0\r\nUstawienia_R=2\r\n",
     {-1, 2, 30, 20, 12, 6, 1, 0}},
    {"values below the ranges",
     "Schemat=-1\r\nUstawienia_C=1\r\nUstawienia_X=0\r\nUstawienia_Y=-3\r\nUstawienia_R=-1\r\n",
     {-1, 0, 10, 4, 5, 3, 0, 0}},
    {"values above the ranges",
     "Schemat=-1\r\nUstawienia_C=99\r\nUstawienia_X=1000\r\nUstawienia_Y=70000\r\n"
     "Ustawienia_R=9\r\n",
     {-1, 4, 50, 100, 100, 10, 0, 0}},
    {"scheme above the table", "Schemat=42\r\n", Preset(3)},
    {"scheme below custom", "Schemat=-2\r\nUstawienia_X=20\r\n", Preset(3)},
    {"last preset", "Schemat=9\r\n", Preset(9)},
    {"symbols under a preset", "Schemat=2\r\nSymbole=1\r\n", Preset(2, 1)},
    {"symbols any non-zero, without a scheme", "Symbole=-7\r\n", Preset(3, 1)},
    {"symbols under custom settings",
     "Schemat=-1\r\nUstawienia_R=2\r\nSymbole=1\r\n",
     {-1, 2, 30, 10, 8, 4, 0, 0, 1}},
    {"symbols off", "Schemat=2\r\nSymbole=0\r\n", Preset(2)},
    {"palette any non-zero, beside the marks", "Schemat=2\r\nSymbole=1\r\nPaleta=3\r\n",
     Preset(2, 1, 1)},
    {"palette off",
     "Schemat=-1\r\nUstawienia_R=2\r\nPaleta=0\r\n",
     {-1, 2, 30, 10, 8, 4, 0, 0, 0, 0}},
};

}  // namespace

using Settings = ProfileFixture;

TEST_F(Settings, LoadTakesDefaultsAndBringsBadValuesIntoRange) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.what);
        // The case without a file writes nothing, so the file of an earlier case has to be gone.
        std::filesystem::remove(ProfilePath());
        if (c.ogolne != nullptr) WriteProfile(std::string("[Ogolne]\r\n") + c.ogolne);
        g_settings = GameSettings{};
        g_settings.scheme = 7;  // whatever was there before must not leak through
        LoadSettings();
        EXPECT_EQ(g_settings, c.expected);
    }
}

// A preset is stored with its number and its values written out. Klucz comes last because the
// fresh profile gets its key after the settings.
TEST_F(Settings, SaveWritesNineKeysInOrderAndAFreshProfileItsKey) {
    g_settings.ApplyScheme(5);
    SaveSettings();
    EXPECT_EQ(PlayerKey().size(), 32u);
    EXPECT_EQ(ReadProfile(),
              "[Ogolne]\r\n"
              "Schemat=5\r\n"
              "Ustawienia_C=5\r\n"
              "Ustawienia_X=25\r\n"
              "Ustawienia_Y=16\r\n"
              "Ustawienia_A=1\r\n"
              "Ustawienia_S=1\r\n"
              "Ustawienia_R=2\r\n"
              "Symbole=0\r\n"
              "Paleta=0\r\n"
              "Klucz=" +
                  PlayerKey() + "\r\n");
}

TEST_F(Settings, SaveKeepsThePlayerAndTheScores) {
    WriteProfile("[Ogolne]\r\nGracz=Ala\r\n[Wynik_3_5_8_8_1_1]\r\nLiczba=1\r\nWynik_1=5,1\r\n");
    g_settings.ApplyScheme(3);
    SaveSettings();
    EXPECT_EQ(profile::ReadString("Ogolne", "Gracz", "", 100), "Ala");
    EXPECT_EQ(profile::ReadInt("Wynik_3_5_8_8_1_1", "Liczba", 0), 1);
    EXPECT_EQ(profile::ReadInt("Ogolne", "Ustawienia_R", -1), 4);
}

TEST_F(Settings, SaveThenLoadGivesTheSameSettings) {
    const GameSettings custom = kOddCustomSettings;
    std::vector<GameSettings> cases = {custom};
    for (int32_t index = 0; index < kSchemeCount; ++index) {
        cases.emplace_back().ApplyScheme(index);
    }
    // The last preset is repeated with the marks on, then with the marks and the palette on, so
    // both are carried through a save under a preset.
    cases.push_back(cases.back());
    cases.back().symbols = 1;
    cases.push_back(cases.back());
    cases.back().palette = 1;
    for (const GameSettings& saved : cases) {
        SCOPED_TRACE(saved.scheme);
        g_settings = saved;
        SaveSettings();
        g_settings = GameSettings{};
        LoadSettings();
        EXPECT_EQ(g_settings, saved);
    }
}

// Reading the values as text shows that 7, 3 and -2 are stored as 1, not merely as something
// non-zero.
TEST_F(Settings, FlagsAreWrittenAsZeroOrOne) {
    g_settings.scheme = kCustomScheme;
    g_settings.refill = 7;
    g_settings.shiftRight = 0;
    g_settings.symbols = 3;
    g_settings.palette = -2;
    SaveSettings();
    EXPECT_EQ(profile::ReadString("Ogolne", "Ustawienia_A", "", 10), "1");
    EXPECT_EQ(profile::ReadString("Ogolne", "Ustawienia_S", "", 10), "0");
    EXPECT_EQ(profile::ReadString("Ogolne", "Symbole", "", 10), "1");
    EXPECT_EQ(profile::ReadString("Ogolne", "Paleta", "", 10), "1");
}

TEST(IntToString, PrintsLikePercentD) {
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(-1), "-1");
    EXPECT_EQ(IntToString(312), "312");
    // INT32_MIN has no positive counterpart in int32_t, so a conversion that negates the number
    // first would overflow here.
    EXPECT_EQ(IntToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(IntToString(INT32_MAX), "2147483647");
}
