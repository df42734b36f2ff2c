// Feeds arbitrary bytes to the profile reader as a hand-edited "Kwiro.ini", then writes a value
// into it and checks that the write reads back and leaves the rest of the file readable as before.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "game/GameSettings.h"
#include "storage/Profile.h"
#include "storage/ScoreBook.h"
#include "storage/Settings.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void ReplaceProfile(std::string_view bytes) {
    std::ofstream file(profile::FilePath(), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What a written value reads back as: NULs are dropped, then each line break (CR LF, CR or LF)
// becomes one blank, since a break would end the file's line.
std::string Readable(std::string_view raw) {
    std::string value(raw);
    std::erase(value, '\0');
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const bool crlf = value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n';
        if (crlf) ++i;
        result += value[i] == '\r' || value[i] == '\n' ? ' ' : value[i];
    }
    return result;
}

void CheckSettingsArePlayable() {
    LoadSettings();
    Require(g_settings.scheme >= -1 && g_settings.scheme <= 9);
    Require(kColorsRange.Contains(g_settings.colors));
    Require(kColumnsRange.Contains(g_settings.columns));
    Require(kRowsRange.Contains(g_settings.rows));
    Require(kSizeIndexRange.Contains(g_settings.sizeIndex));
    Require(g_settings.cellSize == CellSizeOf(g_settings.sizeIndex));
}

void CheckScoreBookLoads() {
    CScoreBook book;
    book.Load(g_settings.colors, g_settings.columns, g_settings.rows, g_settings.refill,
              g_settings.shiftRight);
    for (std::size_t i = 1; i < book.list.size(); ++i) Require(book.list[i - 1] >= book.list[i]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static std::string directory =
        (std::filesystem::temp_directory_path() / "zambrola-fuzz-XXXXXX").string();
    Require(mkdtemp(directory.data()) != nullptr);
    setenv("XDG_CONFIG_HOME", directory.c_str(), 1);
    std::filesystem::create_directories(profile::Directory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The tail of the input, up to a '|', is a value to write; the rest is the file.
    const std::size_t split = input.rfind('|');
    const std::string_view file = split == std::string_view::npos ? input : input.substr(0, split);
    const std::string_view value =
        split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

    ReplaceProfile(file);
    CheckSettingsArePlayable();
    CheckScoreBookLoads();
    const int32_t schemeBefore = profile::ReadInt("Ogolne", "Schemat", 12345);
    const std::string otherBefore = profile::ReadString("Wynik_3_5_8_8_1_1", "Liczba", "-", 200);

    profile::WriteString("Ogolne", "Gracz", value);
    Require(profile::ReadString("Ogolne", "Gracz", "<none>", value.size() + 2) == Readable(value));
    Require(profile::ReadInt("Ogolne", "Schemat", 12345) == schemeBefore);
    Require(profile::ReadString("Wynik_3_5_8_8_1_1", "Liczba", "-", 200) == otherBefore);
    return 0;
}
