// A player's name in the one form that both tells players apart and is shown.
#pragma once

#include <string>
#include <string_view>

#include "storage/Profile.h"

// Unicode NFC; control and invisible formatting characters (soft hyphen, zero-width
// characters, direction marks) removed; every kind of space a plain space, runs of them one,
// none at either end. Empty when nothing visible is left.
std::string CanonicalName(std::string_view utf8);

// The player of a received profile, key "Gracz" of section "Ogolne", canonical. An editor may
// have saved the file as UTF-8, so a name that is valid UTF-8 is read as such; anything else
// is the game's Windows-1250.
std::string SubmittedPlayerName(const profile::Snapshot& file);
