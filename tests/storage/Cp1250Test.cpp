/*
 * Checks the conversion between UTF-8 and Windows-1250 both ways, the cutting of UTF-8 text by
 * characters, and the player's name stored with their help. The first tests call the conversion
 * functions on fixed strings. The fixture tests save a name, look at the raw bytes it left under
 * Ogolne and Gracz in the profile, then load it again, so each read depends on the write before
 * it. Exact bytes are spelled as hex escapes; readable letters rely on this source being UTF-8.
 */
#include <optional>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "storage/Cp1250.h"
#include "storage/PlayerName.h"
#include "storage/Profile.h"

TEST(Cp1250, PolishLettersMapToTheirBytes) {
    const std::string utf8 = "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ €";
    // Both strings keep the same order, so character n belongs to byte n: ą is B9, Ł is A3, € is
    // 80.
    const std::string bytes =
        "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF \x80";
    EXPECT_EQ(Utf8ToCp1250(utf8), bytes);
    EXPECT_EQ(Cp1250ToUtf8(bytes), utf8);
}

TEST(Cp1250, EveryByteSurvivesTheRoundTrip) {
    // An int, since an unsigned char could not reach 256 and end the loop. Values Windows-1250
    // gives no character, such as 0x81, must come back too.
    for (int value = 1; value < 256; ++value) {
        const std::string byte(1, static_cast<char>(value));
        EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8(byte)), byte) << value;
    }
}

TEST(Cp1250, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string bytes;
    };
    // A whole character outside the page gives one question mark, however long; malformed input
    // gives one per bad byte, so the three-byte surrogate gives three. Some literals are split
    // before "b" because a hex escape would swallow it as another digit.
    const std::vector<Case> cases = {
        {"letters outside the code page", "Zoë ☃ 日本", "Zo\xEB ? ??"},
        {"four-byte character",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b"},
        {"stray continuation byte",
         "a\x80"
         "b",
         "a?b"},
        {"byte that never starts UTF-8", "\xFF", "?"},
        {"cut-off sequence", "a\xC5", "a?"},
        {"overlong encoding", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8ToCp1250(c.utf8), c.bytes);
    }
}

TEST(Cp1250, OnlyTextThatIsUtf8ThroughoutIsTakenAsUtf8) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t characters;
        // No value means the text is not UTF-8; an empty string is the valid answer for empty
        // text.
        std::optional<std::string> first;
    };
    // "żó" is four bytes, so a cut at two bytes would leave only "ż". The bad byte past the cut
    // shows that checking goes on after enough characters are found.
    const std::vector<Case> cases = {
        {"nothing", "", 5, ""},
        {"plain letters", "Jan", 100, "Jan"},
        {"cut between characters, not bytes", "żółw", 2, "żó"},
        {"Windows-1250 letters", "\xA3ukasz", 100, std::nullopt},
        {"a bad byte past the cut", "żółw\xFF", 2, std::nullopt},
        {"cut-off sequence", "a\xC5", 5, std::nullopt},
        {"overlong encoding", "\xC0\xAF", 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FirstUtf8Characters(c.text, c.characters), c.first);
    }
}

using PlayerName = ProfileFixture;

TEST_F(PlayerName, StoredAsWindows1250UnderGracz) {
    EXPECT_EQ(LoadPlayerName(), "");
    SavePlayerName("Łukasz Żółć");
    // Read raw, so a mistake made alike in saving and loading cannot cancel itself out.
    EXPECT_EQ(profile::ReadString("Ogolne", "Gracz", "", 100), "\xA3ukasz \xAF\xF3\xB3\xE6");
    EXPECT_EQ(LoadPlayerName(), "Łukasz Żółć");
}

// The game's own bytes are read as the game wrote them, even where they happen to be valid UTF-8.
TEST_F(PlayerName, ANameWhoseBytesAreValidUtf8StaysWindows1250) {
    SavePlayerName("KÓŁKO");
    // D3 A3 is also the single UTF-8 character U+04E3; a loader trying UTF-8 first would return
    // four characters instead of five.
    EXPECT_EQ(profile::ReadString("Ogolne", "Gracz", "", 100), "K\xD3\xA3KO");
    EXPECT_EQ(LoadPlayerName(), "KÓŁKO");
}

// An editor's UTF-8 save keeps as many characters as the dialog takes, not as many bytes.
TEST_F(PlayerName, AUtf8ProfileKeepsAHundredCharacters) {
    std::string hundred;
    // Two bytes each, so 200 bytes in all; the "x" added below is character 101 and must go.
    for (int i = 0; i < 100; ++i) hundred += "ż";
    profile::WriteString("Ogolne", "Gracz", hundred + "x");
    EXPECT_EQ(PlayerNameIn(profile::Snapshot(), ProfileEncoding::kUtf8), hundred);
    // A3 cannot start a UTF-8 character. Asked for UTF-8, the reader gives an empty name and does
    // not fall back to Windows-1250.
    profile::WriteString("Ogolne", "Gracz", "\xA3ukasz");
    EXPECT_EQ(PlayerNameIn(profile::Snapshot(), ProfileEncoding::kUtf8), "");
}

TEST_F(PlayerName, FullHundredCharactersComeBack) {
    std::string name;
    for (int i = 0; i < 10; ++i) name += "Zażółć gęś";  // ten characters each
    SavePlayerName(name);
    EXPECT_EQ(LoadPlayerName(), name);
    SavePlayerName(name + "x");
    EXPECT_EQ(LoadPlayerName(), name);
}

TEST_F(PlayerName, NamesThatWouldNotReadBackAreKeptWhole) {
    struct Case {
        std::string saved;
        std::string loaded;
    };
    // Outer spaces and quotes must survive, and the two bytes of the line break become one space.
    const std::vector<Case> cases = {
        {" Jan ", " Jan "},
        {"\"Jan\"", "\"Jan\""},
        {"Jan\r\nKowalski", "Jan Kowalski"},
        {"Jan ☃", "Jan ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        SavePlayerName(c.saved);
        EXPECT_EQ(LoadPlayerName(), c.loaded);
    }
    // The line break never split the line: no stray key appeared.
    std::vector<std::string> keys;
    // Klucz is the player's key, which saving a name adds to a profile without one.
    for (const auto& [key, value] : profile::Snapshot().Entries("Ogolne")) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Gracz", "Klucz"}));
}
