#include "game/Random.h"

#include <chrono>
#include <random>
#include <sstream>

namespace {
std::minstd_rand& Generator() {
    static std::minstd_rand generator;
    return generator;
}
}  // namespace

void SeedRandom(uint32_t seed) { Generator().seed(seed); }

void SeedRandomFromClock() {
    const auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch() /
                                             std::chrono::nanoseconds(1));
    // Both halves count: the low one changes within a second, the high one keeps runs apart.
    SeedRandom(static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32));
}

int32_t NextRandom() {
    // The top bits of a linear congruential generator are its best ones.
    return static_cast<int32_t>(Generator()() >> 16);
}

int64_t NextEntryTag() {
    const int64_t first = NextRandom();
    const int64_t second = NextRandom();
    return first * second + NextRandom();
}

uint32_t RandomState() {
    // The engine's text form is its state; a deal needs it once, so the round trip costs nothing.
    std::ostringstream text;
    text << Generator();
    return static_cast<uint32_t>(std::stoul(text.str()));
}
