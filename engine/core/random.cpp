/*
 * One generator state serves the whole process, so each draw, float or integer, shifts those after
 * it.
 */
#include "engine/core/random.hpp"

namespace sky {
namespace {
// splitmix64 seeding + xoshiro256** generator.
std::uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

void Random::InitState(std::uint64_t seed) {
    std::uint64_t x = seed;
    // SplitMix advances x by reference, so one seed fills four different words.
    for (auto& v : s) v = SplitMix(x);
}

std::uint64_t Random::NextU64() {
    std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    // Taken before s[1] is mixed, as the xor into s[2] needs the old value.
    std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    // Uses up no draw, and keeps the modulo below from dividing by zero.
    if (max <= min) return min;
    // Widened because max - min can overflow an int; -2 and 3 give span 5, so results -2 to 2.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextU64() % span));
}

} // namespace sky
