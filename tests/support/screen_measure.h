// Measures on screenshots: WCAG luminance and contrast, and the screen box of an interface
// element (pixels from the bottom left, as the canvas lays it out).
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace testing_support {

inline float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
// Relative luminance of an sRGB colour.
inline float Luminance(const engine::Color& c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}
inline float Contrast(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

// A rectangle's screen box, rotation included.
struct Box {
    float x0, y0, x1, y1;
};
inline Box ScreenBox(engine::GameObject& go) {
    const auto corners = engine::RectTransformOf(go).GetWorldCorners();
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const engine::Vector3& p : corners) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}
inline Box ScreenBox(const engine::Component& c) {
    return ScreenBox(c.gameObject());
}

}  // namespace testing_support
