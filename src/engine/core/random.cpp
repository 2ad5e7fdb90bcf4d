#include "engine/core/random.h"

#include <cmath>

namespace engine {
namespace {

// xoshiro128** : small, fast, good enough for gameplay; seeded through splitmix32 so that every
// seed, 0 included, gives a well-mixed state.
struct Xoshiro128 {
    uint32_t s[4];
    uint32_t seed = 0;

    static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    void Seed(uint32_t value) {
        seed = value;
        uint32_t z = value;
        for (auto& word : s) {
            z += 0x9E3779B9u;
            uint32_t t = z;
            t = (t ^ (t >> 16)) * 0x85EBCA6Bu;
            t = (t ^ (t >> 13)) * 0xC2B2AE35u;
            word = t ^ (t >> 16);
        }
    }

    uint32_t Next() {
        const uint32_t result = Rotl(s[1] * 5, 7) * 9;
        const uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};

Xoshiro128& Gen() {
    static Xoshiro128 g = [] {
        Xoshiro128 x;
        x.Seed(0x5EED1234u);
        return x;
    }();
    return g;
}

}  // namespace

void Random::InitState(uint32_t seed) {
    Gen().Seed(seed);
}
uint32_t Random::seed() {
    return Gen().seed;
}
uint32_t Random::NextBits() {
    return Gen().Next();
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min)
        return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Multiply-shift maps 32 random bits onto the span without a modulo.
    const uint64_t r = (static_cast<uint64_t>(Gen().Next()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r));
}

float Random::value() {
    // 24 bits over 2^24 - 1 steps reaches both 0 and 1 exactly.
    return static_cast<float>(Gen().Next() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

Vector2 Random::insideUnitCircle() {
    // Rejection sampling keeps the distribution uniform over the disc.
    for (;;) {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f)
            return {x, y};
    }
}

}  // namespace engine
