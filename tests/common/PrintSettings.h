// Settings print field by field in a failed comparison, not as a dump of bytes.
#pragma once

#include <ostream>

#include "game/GameSettings.h"

inline void PrintTo(const GameSettings& s, std::ostream* out) {
    *out << "{scheme " << s.scheme << ", sizeIndex " << s.sizeIndex << ", cellSize " << s.cellSize
         << ", columns " << s.columns << ", rows " << s.rows << ", colors " << s.colors
         << ", refill " << s.refill << ", shiftRight " << s.shiftRight << ", symbols " << s.symbols
         << ", palette " << s.palette << "}";
}
