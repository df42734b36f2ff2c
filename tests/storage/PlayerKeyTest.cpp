// The player's key: every write the game makes gives a profile without one a key, made once and
// kept from then on by every write, the game's own and an older game's alike.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "ProfileFixture.h"
#include "game/GameSettings.h"
#include "storage/PlayerKey.h"
#include "storage/PlayerName.h"
#include "storage/Profile.h"
#include "storage/ScoreBook.h"
#include "storage/Settings.h"

namespace {

// 32 digits of four bits each make 128 bits. Capital letters do not pass.
bool IsKeyText(const std::string& key) {
    return key.size() == 32 && key.find_first_not_of("0123456789abcdef") == std::string::npos;
}

struct GameWrite {
    const char* what;
    // Returns an error code that is true on failure.
    std::function<std::error_code()> write;
};

std::error_code AddScore() {
    // A new book for each call, so no book object carries anything from one write to the next. It
    // is loaded with the current settings before the score is added.
    CScoreBook book;
    book.Load(g_settings.colors, g_settings.columns, g_settings.rows, g_settings.refill,
              g_settings.shiftRight);
    return book.Add(120);
}

// The tests below run each of these writes in turn, so a new kind of write added here is covered
// by them as well.
const std::vector<GameWrite> kGameWrites = {
    {"a score", AddScore},
    {"the settings", SaveSettings},
    {"the player's name", [] { return SavePlayerName("Ala"); }},
};

}  // namespace

using PlayersKey = ProfileFixture;

TEST(NewPlayerKey, Gives128RandomBitsAsHexDigits) {
    const std::optional<std::string> first = NewPlayerKey();
    const std::optional<std::string> second = NewPlayerKey();
    // Stops the test here if either key is missing, as both are dereferenced below.
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(IsKeyText(*first)) << *first;
    EXPECT_TRUE(IsKeyText(*second)) << *second;
    EXPECT_NE(*first, *second);
}

TEST_F(PlayersKey, TheFirstWriteMakesItAndEveryLaterWriteKeepsIt) {
    for (const GameWrite& first : kGameWrites) {
        SCOPED_TRACE(first.what);
        // Each round starts without a profile; otherwise the second would find the key made by the
        // first.
        std::filesystem::remove(ProfilePath());
        ASSERT_FALSE(first.write());
        const std::string key = PlayerKey();
        EXPECT_TRUE(IsKeyText(key)) << key;
        for (const GameWrite& later : kGameWrites) {
            SCOPED_TRACE(later.what);
            ASSERT_FALSE(later.write());
            // Written twice, so that each kind of write also meets a file it has already written
            // itself.
            ASSERT_FALSE(later.write());
            EXPECT_EQ(PlayerKey(), key);
        }
    }
}

TEST_F(PlayersKey, AKeyAlreadyThereIsKeptAndAnEmptyOneReplaced) {
    for (const GameWrite& write : kGameWrites) {
        SCOPED_TRACE(write.what);
        // This key is not 32 hex digits, yet it must stay: a key already there is kept as it
        // stands, whatever its form.
        WriteProfile("[Ogolne]\r\nKlucz=przeniesiony z innego komputera\r\n");
        ASSERT_FALSE(write.write());
        EXPECT_EQ(PlayerKey(), "przeniesiony z innego komputera");

        // An empty key counts as none, even in a profile that already holds a name.
        WriteProfile("[Ogolne]\r\nKlucz=\r\nGracz=Ola\r\n");
        ASSERT_FALSE(write.write());
        EXPECT_TRUE(IsKeyText(PlayerKey())) << PlayerKey();
        // The empty one took the new value: the file holds one key.
        const auto entries = profile::Snapshot().Entries("Ogolne");
        EXPECT_EQ(std::ranges::count(entries, "Klucz", &std::pair<std::string, std::string>::first),
                  1);
    }
}

TEST_F(PlayersKey, TwoFreshProfilesGetDifferentKeys) {
    ASSERT_FALSE(SaveSettings());
    const std::string first = PlayerKey();
    // Same process, new profile: a key remembered in memory instead of made anew would come out
    // equal.
    std::filesystem::remove(ProfilePath());
    ASSERT_FALSE(SaveSettings());
    EXPECT_NE(PlayerKey(), first);
}

// A game from before the key rewrites the settings by their own keys only.
TEST_F(PlayersKey, AnOlderGameRewritingTheSettingsKeepsIt) {
    ASSERT_FALSE(AddScore());
    const std::string key = PlayerKey();
    // Sets seven keys of the section that also holds Klucz and does not name Klucz, so the key
    // survives only if the other lines of the section are left alone.
    ASSERT_FALSE(profile::WriteStrings("Ogolne", {{"Schemat", "-1"},
                                                  {"Ustawienia_C", "6"},
                                                  {"Ustawienia_X", "20"},
                                                  {"Ustawienia_Y", "12"},
                                                  {"Ustawienia_A", "1"},
                                                  {"Ustawienia_S", "0"},
                                                  {"Ustawienia_R", "2"}}));
    EXPECT_EQ(PlayerKey(), key);
    LoadSettings();
    // The 20 comes from Ustawienia_X, which shows that the older game's values were really taken
    // up before they are saved again.
    EXPECT_EQ(g_settings.columns, 20);
    ASSERT_FALSE(SaveSettings());
    EXPECT_EQ(PlayerKey(), key);
}
