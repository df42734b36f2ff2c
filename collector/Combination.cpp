/*
 * Turns score section names into combinations and back, and derives the rules and the heading from
 * a combination. CombinationOfSection parses the six numbers, checks that the game can play them,
 * then writes the name again with SectionOf and compares, so one spelling of the numbers is
 * accepted.
 */
#include "collector/Combination.h"

#include <charconv>
#include <vector>

#include "game/GameSettings.h"
#include "storage/AsciiText.h"
#include "storage/ScoreBook.h"

namespace {

// Six numbers separated by '_', each written as "%d" writes it.
std::optional<std::vector<int32_t>> SixNumbers(std::string_view text) {
    std::vector<int32_t> numbers;
    while (numbers.size() < 6) {
        int32_t value = 0;
        // from_chars takes a minus sign but neither a plus nor leading spaces, and reports a
        // number too big for int32_t as an error. It reads "03" as 3, which the caller's
        // comparison catches.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{}) return std::nullopt;
        numbers.push_back(value);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        if (numbers.size() < 6) {
            if (text.empty() || text.front() != '_') return std::nullopt;
            text.remove_prefix(1);
        }
    }
    // After the sixth number nothing may follow: "3_5_8_8_1_1" passes, "3_5_8_8_1_1_" does not.
    if (!text.empty()) return std::nullopt;
    return numbers;
}

bool IsPlayable(const Combination& c) {
    if (c.refill < 0 || c.refill > 1 || c.shiftRight < 0 || c.shiftRight > 1) return false;
    if (c.scheme == kCustomScheme) {
        return kColorsRange.Contains(c.colors) && kColumnsRange.Contains(c.columns) &&
               kRowsRange.Contains(c.rows);
    }
    // This check must stay ahead of the lookup, since the scheme indexes g_schemes.
    if (c.scheme < 0 || c.scheme >= kSchemeCount) return false;
    const GameScheme& preset = g_schemes[static_cast<size_t>(c.scheme)];
    return c.colors == preset.colors && c.columns == preset.columns && c.rows == preset.rows &&
           c.refill == preset.refill && c.shiftRight == preset.shiftRight;
}

std::string YesNo(int32_t flag) { return flag != 0 ? "tak" : "nie"; }

}  // namespace

std::optional<Combination> CombinationOfSection(std::string_view section) {
    if (!StartsWithIgnoringCase(section, kScoreSectionPrefix)) return std::nullopt;
    const auto numbers = SixNumbers(section.substr(kScoreSectionPrefix.size()));
    if (!numbers) return std::nullopt;
    // The numbers fill the fields by position, so the order in Combination must stay that of the
    // section name.
    const Combination combination{(*numbers)[0], (*numbers)[1], (*numbers)[2],
                                  (*numbers)[3], (*numbers)[4], (*numbers)[5]};
    // A name the game would not write ("+3", "03") is not the section the game reads.
    if (!IsPlayable(combination) ||
        SectionOf(combination) !=
            std::string(kScoreSectionPrefix).append(section.substr(kScoreSectionPrefix.size())))
        return std::nullopt;
    return combination;
}

std::string SectionOf(const Combination& c) {
    return ScoreSectionName(c.scheme, c.colors, c.columns, c.rows, c.refill, c.shiftRight);
}

std::string Heading(const Combination& c) {
    std::string heading = ScoresCaption(c.scheme, c.colors, c.columns, c.rows);
    if (c.scheme == kCustomScheme) {
        heading += ", przesuwanie w prawo kulek: " + YesNo(c.shiftRight) +
                   ", dokładanie kulek gdy pusta kolumna: " + YesNo(c.refill);
    }
    return heading;
}

PlayRules RulesOf(const Combination& c) {
    // The scheme is left out: a preset and custom settings with the same five values play alike,
    // though their scores have separate sections.
    return {c.colors, c.columns, c.rows, c.refill, c.shiftRight};
}
