#pragma once

#include <cstdint>

// The one random generator of the program: seeded once at start-up (tests may seed it to make a
// deal reproducible); every draw lies in 0..32767.
void SeedRandom(uint32_t seed);
// Seeds from a clock finer than a second, so two copies started in the same second deal
// different boards.
void SeedRandomFromClock();
int32_t NextRandom();
// The number after the comma of a score entry, which tells two equal scores apart: three draws
// as the game writes the entry, the first two multiplied and the third added.
int64_t NextEntryTag();

// The generator's whole state, 1..kMaxRandomState: seeding with it makes the same draws follow.
uint32_t RandomState();
inline constexpr uint32_t kMaxRandomState = 2147483646;
