#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "storage/Profile.h"

// The player's key: a random secret made once per profile and kept in section "Ogolne", by which
// the score collector tells a player's own mails from anyone else's. It travels only inside the
// profile; the game never shows it.
inline constexpr std::string_view kPlayerKeyKey = "Klucz";

// 32 lower-case hexadecimal digits, 128 bits from the system's random source; nothing when the
// system gave none.
std::optional<std::string> NewPlayerKey();

// The key the profile carries, in lower case; "" when it carries none or a value that is no key
// (not 32 hexadecimal digits), which is read as a profile from before keys.
std::string PlayerKeyIn(const profile::Snapshot& file);

// What a write to the profile adds to section "Ogolne" so that the profile carries a key: a new
// one when it has none (or an empty one), else nothing. Read under the profile's lock, so two
// copies of the game cannot each give the profile a different one.
profile::KeyValues MissingPlayerKey(const profile::Snapshot& file);

// Sets keys of section "Ogolne" as profile::WriteStrings does, with the player's key in the same
// write when the profile has none yet.
std::error_code WriteGeneralKeys(profile::KeyValues values);
