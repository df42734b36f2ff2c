#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The profile file keeps text in Windows-1250; everything inside the program is UTF-8.

// A character Windows-1250 cannot hold, or a byte that is not valid UTF-8, becomes '?'.
std::string Utf8ToCp1250(std::string_view utf8);
std::string Cp1250ToUtf8(std::string_view cp1250);

// The first `characters` characters of `text` when the whole of it is valid UTF-8, as an editor
// may save the file; nothing when it is not.
std::optional<std::string> FirstUtf8Characters(std::string_view text, std::size_t characters);
