#pragma once

#include <cstdint>
#include <string>

// g_settings from and to section "Ogolne" of the profile file.
void LoadSettings();
void SaveSettings();

// Decimal text of an integer, as "%d" prints it.
std::string IntToString(int32_t value);
