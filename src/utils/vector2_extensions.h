// Random draws from the range a 2-vector holds, through the shared generator.
// Never casts an unrepresentable float to an integer.
#pragma once

#include "engine/core/math.h"

namespace utils {

class Vector2Extensions {
public:
    // A float in [x, y], both ends included.
    static float Random(const engine::Vector2& vector);
    // An integer in [x', y') where x' and y' are x and y rounded half to even. Throws
    // ArgumentOutOfRangeError (param "vector") when a bound is not a number or does not fit an int.
    static int RandomInt(const engine::Vector2& vector);
};

}  // namespace utils
