#pragma once

#include <string>
#include <system_error>

// The player's name, key "Gracz" of section "Ogolne", as UTF-8; the file keeps it in
// Windows-1250. A name of the full 100 characters the send-scores dialog accepts reads back whole.
std::string LoadPlayerName();
// Returns why the file could not take the name (empty on success).
std::error_code SavePlayerName(const std::string& utf8);
