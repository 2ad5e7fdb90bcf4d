// An axis-aligned rectangle: position of its minimum corner and its size. Plain value type used by
// the interface layout; a negative size is kept as given (a mirrored rectangle).
#pragma once

#include "engine/core/math.h"

namespace engine {

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 position() const { return {x, y}; }

    // Edges count as inside, so that touches on a shared border hit something.
    bool Contains(Vector2 p) const {
        const float x0 = width >= 0.0f ? x : x + width, x1 = width >= 0.0f ? x + width : x;
        const float y0 = height >= 0.0f ? y : y + height, y1 = height >= 0.0f ? y + height : y;
        return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
    }

    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
