// A combination of settings that has its own list of scores, as the score sections name it.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/Replay.h"

struct Combination {
    int32_t scheme;
    int32_t colors;
    int32_t columns;
    int32_t rows;
    int32_t refill;
    int32_t shiftRight;

    friend auto operator<=>(const Combination&, const Combination&) = default;
};

// The combination a section "Wynik_<scheme>_<colours>_<columns>_<rows>_<refill>_<shiftRight>"
// holds the scores of, when the game can play it: a preset with that preset's own values, or
// custom values inside the settings dialog's ranges. Any other section holds no scores.
std::optional<Combination> CombinationOfSection(std::string_view section);

// The section name the game writes for the combination.
std::string SectionOf(const Combination& combination);

// The rules the combination's games are dealt and played with.
PlayRules RulesOf(const Combination& combination);

// The scores dialog's caption; custom settings add the two rules in words, since the caption
// alone does not tell them apart.
std::string Heading(const Combination& combination);
