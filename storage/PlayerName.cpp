#include "storage/PlayerName.h"

#include <string_view>

#include "storage/Cp1250.h"
#include "storage/PlayerKey.h"
#include "storage/Profile.h"
#include "storage/Settings.h"

namespace {

constexpr std::string_view kKey = "Gracz";
// A UTF-8 save may hold each character in up to four bytes; one more for the terminator of the
// C buffer the read stands for.
constexpr std::size_t kNameBufferSize = 4 * kPlayerNameCharacters + 1;

}  // namespace

std::string LoadPlayerName() { return PlayerNameIn(profile::Snapshot()); }

std::string PlayerNameIn(const profile::Snapshot& file, ProfileEncoding encoding) {
    const std::string value = file.ReadString(kGeneralSection, kKey, "", kNameBufferSize);
    if (encoding == ProfileEncoding::kUtf8) {
        return FirstUtf8Characters(value, kPlayerNameCharacters).value_or("");
    }
    // One byte per character.
    return Cp1250ToUtf8(value.substr(0, kPlayerNameCharacters));
}

std::string WholePlayerNameIn(const profile::Snapshot& file, ProfileEncoding encoding) {
    // No value is longer than the file it is in.
    const std::string value = file.ReadString(kGeneralSection, kKey, "", file.Size() + 1);
    if (encoding == ProfileEncoding::kWindows1250) return Cp1250ToUtf8(value);
    return FirstUtf8Characters(value, value.size()).value_or("");
}

std::error_code SavePlayerName(const std::string& utf8) {
    return WriteGeneralKeys({{std::string(kKey), Utf8ToCp1250(utf8)}});
}
