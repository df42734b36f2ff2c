#pragma once

#include <cstddef>
#include <string>
#include <system_error>

#include "storage/Profile.h"

// The longest name the send-scores dialog accepts, in characters.
inline constexpr std::size_t kPlayerNameCharacters = 100;

// The player's name, key "Gracz" of section "Ogolne", as UTF-8, at most kPlayerNameCharacters
// long; the file keeps it in Windows-1250. An editor may have saved the file as UTF-8, so a name
// that is valid UTF-8 is read as such.
std::string LoadPlayerName();
// The same from a profile already read, such as one received by mail.
std::string PlayerNameIn(const profile::Snapshot& file);
// Returns why the file could not take the name (empty on success).
std::error_code SavePlayerName(const std::string& utf8);
