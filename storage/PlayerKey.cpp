#include "storage/PlayerKey.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <iterator>
#include <utility>

#include "storage/Settings.h"

namespace {

constexpr std::size_t kKeyBytes = 16;
constexpr std::size_t kKeyDigits = 2 * kKeyBytes;

// getrandom may stop short or be interrupted by a signal; it is asked again for the rest.
bool FillFromSystem(std::array<unsigned char, kKeyBytes>& bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

std::optional<std::string> NewPlayerKey() {
    std::array<unsigned char, kKeyBytes> bytes{};
    if (!FillFromSystem(bytes)) return std::nullopt;
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string key;
    key.reserve(2 * bytes.size());
    for (const unsigned char byte : bytes) {
        key += kDigits[static_cast<std::size_t>(byte >> 4)];
        key += kDigits[static_cast<std::size_t>(byte & 0x0F)];
    }
    return key;
}

std::string PlayerKeyIn(const profile::Snapshot& file) {
    // One byte more than a key, so that a longer value is not cut to one that looks like a key.
    constexpr std::size_t kBuffer = kKeyDigits + 2;
    std::string key = file.ReadString(kGeneralSection, kPlayerKeyKey, "", kBuffer);
    if (key.size() != kKeyDigits) return {};
    for (char& c : key) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

profile::KeyValues MissingPlayerKey(const profile::Snapshot& file) {
    // Any value already there is the key: one the player moved from another machine included.
    constexpr std::size_t kOneByte = 2;  // enough to tell an empty value from any other
    if (!file.ReadString(kGeneralSection, kPlayerKeyKey, "", kOneByte).empty()) return {};
    // Without random bytes the profile goes without a key this time; the next write tries again.
    std::optional<std::string> key = NewPlayerKey();
    if (!key) return {};
    return {{std::string(kPlayerKeyKey), std::move(*key)}};
}

std::error_code WriteGeneralKeys(profile::KeyValues values) {
    const profile::Lock lock;
    std::ranges::move(MissingPlayerKey(profile::Snapshot()), std::back_inserter(values));
    return profile::WriteStrings(kGeneralSection, values);
}
