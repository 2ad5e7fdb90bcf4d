// Measures on screenshots: WCAG luminance and contrast, the screen box of an interface element
// (pixels from the bottom left, as the canvas lays it out) and whether it lies on the screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace testing_support {

inline float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
// Relative luminance of an sRGB colour.
inline float Luminance(const engine::Color& c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}
// The contrast ratio of two luminances, or of two colours: 1 to 21.
inline float Contrast(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}
inline float Contrast(const engine::Color& a, const engine::Color& b) {
    return Contrast(Luminance(a), Luminance(b));
}

// A rectangle's screen box, rotation included.
struct Box {
    float x0, y0, x1, y1;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};
// Whether two boxes share any area (touching edges do not).
inline bool Overlaps(const Box& a, const Box& b) {
    return a.x1 > b.x0 && a.x0 < b.x1 && a.y1 > b.y0 && a.y0 < b.y1;
}
inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.x0 << ", " << b.y0 << ")-(" << b.x1 << ", " << b.y1 << ")";
}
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

// The whole box on the picture, give or take `slack` pixels.
inline void ExpectOnScreen(const Box& b, const engine::Texture& image, float slack = 0.0f) {
    EXPECT_GE(b.x0, -slack);
    EXPECT_GE(b.y0, -slack);
    EXPECT_LE(b.x1, static_cast<float>(image.width()) + slack);
    EXPECT_LE(b.y1, static_cast<float>(image.height()) + slack);
}

}  // namespace testing_support
