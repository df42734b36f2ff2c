#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

// The profile's section of the settings and the player's name.
inline constexpr std::string_view kGeneralSection = "Ogolne";

// g_settings from and to section "Ogolne" of the profile file. Saving writes all nine keys at
// once, with the player's key when the profile has none yet, and returns why the file could not
// take them.
void LoadSettings();
std::error_code SaveSettings();

// Decimal text of an integer, as "%d" prints it.
std::string IntToString(int32_t value);
