#pragma once
// The one random source of the run. Seeded from the command line (--seed) or the clock,
// so a headless run with a given seed is repeatable.
#include <cstdint>
#include <random>

namespace tv::Random {

void Seed(uint64_t seed);
uint64_t CurrentSeed();
// Integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
int Range(int minInclusive, int maxExclusive);
// Float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
float Value();  // [0, 1]
std::mt19937_64& Engine();

}  // namespace tv::Random
