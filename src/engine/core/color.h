// An RGBA colour of four floats in 0..1 (values outside are kept, as light or HDR may need).
// Plain value type.
#pragma once

#include <algorithm>

namespace engine {

// Holds a colour and combines it channel by channel, alpha included, so scaling by 0.5 also halves
// the alpha. Only the t of Lerp is clamped: sums may pass 1 and differences may go negative.
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // Exact float comparison, so colours reached by different arithmetic may differ in the last
    // digit and compare unequal.
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }

    // Interpolation with t clamped to [0, 1].
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        // From red to blue at t = 0.25: (1, 0, 0, 1) + (-1, 0, 1, 0) * 0.25 = (0.75, 0, 0.25, 1).
        return x + (y - x) * t;
    }
};

}  // namespace engine
