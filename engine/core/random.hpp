#pragma once
// The seeded random source. Float ranges include both ends; integer ranges exclude the upper end.
// Our own arithmetic on a 64-bit generator, so a seed gives the same numbers on every machine.
#include <cstdint>

namespace sky {

class Random {
public:
    static void InitState(std::uint64_t seed);
    /// A float in [min, max], both ends included.
    static float Range(float min, float max);
    /// An integer in [min, max): the upper end is excluded; min when max <= min.
    static int Range(int min, int max);
    /// A float in [0, 1].
    static float Value();
    static std::uint64_t NextU64();
};

} // namespace sky
