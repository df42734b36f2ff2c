#include "game/Random.h"

#include <random>

namespace {
std::minstd_rand& Generator() {
    static std::minstd_rand generator;
    return generator;
}
}  // namespace

void SeedRandom(uint32_t seed) { Generator().seed(seed); }

int32_t NextRandom() {
    // The top bits of a linear congruential generator are its best ones.
    return static_cast<int32_t>(Generator()() >> 16);
}
