#pragma once

#include <cstddef>
#include <string>
#include <system_error>

#include "storage/Profile.h"

// The longest name the send-scores dialog accepts, in characters.
inline constexpr std::size_t kPlayerNameCharacters = 100;

// How a profile's text is encoded: the game writes Windows-1250; a file an editor saved as UTF-8
// says so with a byte order mark. Never guessed from the bytes: the game's own names are often
// valid UTF-8 too ("KÓŁKO" is 4B D3 A3 4B 4F).
enum class ProfileEncoding { kWindows1250, kUtf8 };

// The player's name, key "Gracz" of section "Ogolne", as UTF-8, at most kPlayerNameCharacters
// long; the game's own file keeps it in Windows-1250.
std::string LoadPlayerName();
// The same from a profile already read, such as one received by mail. A UTF-8 name that is not
// valid UTF-8 is no name.
std::string PlayerNameIn(const profile::Snapshot& file,
                         ProfileEncoding encoding = ProfileEncoding::kWindows1250);
// The same, however long the name is: for a reader that refuses a longer name rather than cut it.
std::string WholePlayerNameIn(const profile::Snapshot& file, ProfileEncoding encoding);
// Written with the player's key when the profile has none yet. Returns why the file could not
// take the name (empty on success).
std::error_code SavePlayerName(const std::string& utf8);
