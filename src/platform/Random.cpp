/*
 * Draws numbers from one shared engine, so each extra draw shifts the results that follow it;
 * nothing here locks it.
 */
#include "platform/Random.h"

namespace tv::Random {
namespace {
uint64_t g_Seed = 12345;
std::mt19937_64 g_Engine{g_Seed};
}  // namespace

void Seed(uint64_t seed) { g_Seed = seed; g_Engine.seed(seed); }
uint64_t CurrentSeed() { return g_Seed; }
std::mt19937_64& Engine() { return g_Engine; }

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the - 1; the check above returns without drawing.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(g_Engine);
}

float Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(g_Engine);
}

float Value() { return Range(0.0f, 1.0f); }

}  // namespace tv::Random
