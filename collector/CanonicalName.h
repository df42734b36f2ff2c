// A player's name in the one form that both tells players apart and is shown.
#pragma once

#include <string>
#include <string_view>

// Unicode NFC; control and invisible formatting characters (soft hyphen, zero-width
// characters, direction marks) removed; every kind of space a plain space, runs of them one,
// none at either end. Empty when nothing visible is left.
std::string CanonicalName(std::string_view utf8);
