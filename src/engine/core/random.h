// The shared random generator: one seedable stream for the whole game, so that a seed replays a
// match exactly. Only the main thread draws from it.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Random {
public:
    // Restart the shared stream from `seed`.
    static void InitState(uint32_t seed);
    static uint32_t seed();

    // Integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Float in [min, max], both bounds included; the bounds may come in either order.
    static float Range(float min, float max);
    // Float in [0, 1], both bounds included.
    static float value();
    // A point inside (or on) the unit circle, uniformly.
    static Vector2 insideUnitCircle();
    // Raw 32 random bits.
    static uint32_t NextBits();
};

}  // namespace engine
