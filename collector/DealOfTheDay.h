// The deal of the day: one number a day, drawn when the collector first runs that day, which every
// player can deal in the game; the games of it that arrive soon enough have a ranking of their own.
#pragma once

#include <cstdint>
#include <string>

struct DealOfTheDay {
    std::string date;  // the UTC day, "2026-12-18"
    uint32_t deal;     // the generator's state that deals it, 1..kMaxRandomState
    int64_t drawnAt;   // when it was drawn and so first published, in seconds since 1970
};

// A game of the day counts when it arrives this long after the number was drawn, at most.
inline constexpr int64_t kDayWindowSeconds = int64_t{48} * 60 * 60;

// The last second of the day's window. Until it has passed, the day's games are not shown move by
// move: they would tell the others how to play the same deal.
inline int64_t DayClosesAt(const DealOfTheDay& day) { return day.drawnAt + kDayWindowSeconds; }

// The UTC day of the moment, "YYYY-MM-DD".
std::string UtcDate(int64_t secondsSince1970);

// A number no one can know before: from the system's random source, every value of
// 1..kMaxRandomState equally likely.
uint32_t DrawDealNumber();
