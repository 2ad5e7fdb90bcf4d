#include "utils/vector2_extensions.h"

#include <cmath>

#include "engine/core/random.h"
#include "utils/argument_error.h"

namespace utils {
namespace {

int RoundToInt(float value) {
    const float rounded = std::nearbyint(value);  // halves to even
    // 2^31 is exactly representable; anything from there up does not fit.
    if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f)) {
        throw ArgumentOutOfRangeError("vector", "bounds must be numbers within the int range");
    }
    return static_cast<int>(rounded);
}

}  // namespace

float Vector2Extensions::Random(const engine::Vector2& vector) {
    return engine::Random::Range(vector.x, vector.y);
}

int Vector2Extensions::RandomInt(const engine::Vector2& vector) {
    return engine::Random::Range(RoundToInt(vector.x), RoundToInt(vector.y));
}

}  // namespace utils
