/*
 * Maps clamped time progress to eased progress, one formula per curve. The two early returns pin
 * both ends exactly, so a finished tween lands on its target without rounding error.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

float EaseValue(Ease ease, float t, float overshoot) {
    if (!(t > 0.0f))
        return 0.0f;  // NaN too
    if (t >= 1.0f)
        return 1.0f;
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
    const float s = overshoot;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        // Each half works on doubled time, and the halves meet at 0.5. For t = 0.25, u = 0.5 gives
        // 0.125; for t = 0.75, v = 0.5 gives 0.875.
        case Ease::InOutQuad: {
            const float u = t * 2.0f;
            if (u < 1.0f)
                return 0.5f * u * u;
            const float v = u - 1.0f;
            return -0.5f * (v * (v - 2.0f) - 1.0f);
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            const float u = t * 2.0f;
            if (u < 1.0f)
                return 0.5f * u * u * u;
            const float v = u - 2.0f;
            return 0.5f * (v * v * v + 2.0f);
        }
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.0f);
        // Negative while t < s / (s + 1), about 0.63 for the default overshoot, so the value first
        // backs away from its target.
        case Ease::InBack:
            return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // Both halves must use the same k: at t = 0.5 it cancels out and each gives 0.5.
            const float k = s * 1.525f;
            const float u = t * 2.0f;
            if (u < 1.0f)
                return 0.5f * (u * u * ((k + 1.0f) * u - k));
            const float v = u - 2.0f;
            return 0.5f * (v * v * ((k + 1.0f) * v + k) + 2.0f);
        }
    }
    // Reached only by an Ease value outside the enumerators, which then runs linearly.
    return t;
}

}  // namespace engine
