#pragma once

#include <string>
#include <system_error>

#include "storage/Profile.h"

// The player's name, key "Gracz" of section "Ogolne", as UTF-8; the file keeps it in
// Windows-1250. A name of the full 100 characters the send-scores dialog accepts reads back whole.
std::string LoadPlayerName();
// The same from a profile already read, such as one received by mail.
std::string PlayerNameIn(const profile::Snapshot& file);
// Returns why the file could not take the name (empty on success).
std::error_code SavePlayerName(const std::string& utf8);
