#pragma once

#include <cstdint>
#include <string_view>

// The profile file's rules for reading text, shared by every reader of it.

// Letter case is ignored for A-Z only: the file's other bytes are Windows-1250 and compare as
// they are.
char LowerAscii(char c);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// Reads the way atoi does: leading blanks, one optional sign, decimal digits up to the first
// other character, 0 when there are none. Overflow wraps modulo 2^32, as the Windows reader of
// the file does, instead of being undefined.
int32_t ParseLeadingInt(std::string_view text);
