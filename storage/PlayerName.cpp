#include "storage/PlayerName.h"

#include <cstddef>

#include "storage/Cp1250.h"
#include "storage/Profile.h"

namespace {

constexpr const char* kSection = "Ogolne";
constexpr const char* kKey = "Gracz";
// One Windows-1250 byte per character, plus the terminator of the C buffer it stands for.
constexpr std::size_t kNameBufferSize = 101;

}  // namespace

std::string LoadPlayerName() { return PlayerNameIn(profile::Snapshot()); }

std::string PlayerNameIn(const profile::Snapshot& file) {
    return Cp1250ToUtf8(file.ReadString(kSection, kKey, "", kNameBufferSize));
}

std::error_code SavePlayerName(const std::string& utf8) {
    return profile::WriteString(kSection, kKey, Utf8ToCp1250(utf8));
}
