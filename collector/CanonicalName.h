// A player's name in the one form that is shown, and the key that tells players apart.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest name the collector takes, in characters of its canonical form.
inline constexpr std::size_t kMaxNameCharacters = 100;

// Unicode NFC; control and invisible formatting characters (soft hyphen, zero-width
// characters, direction marks) removed; every kind of space a plain space, runs of them one,
// none at either end. Empty when nothing visible is left, blank-looking characters aside.
std::string CanonicalName(std::string_view utf8);

// Equal for two names a reader takes for the same one: the confusable skeleton of the
// case-folded NFKC form, with blank-looking characters (Braille blank, Hangul fillers,
// variation selectors) and default-ignorable code points dropped first. Empty when nothing
// visible is left.
std::string NameKey(std::string_view utf8);

// How many characters (code points) the valid UTF-8 text has.
std::size_t CharacterCount(std::string_view utf8);
