// A drop shadow for the interface element on the same object: a copy drawn just before it, moved
// by an offset and coloured. Outline draws four such copies. Only changes drawing, never layout.
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

// Where a shadow's copies go: one for a drop shadow, four for an outline. Held in place, so the
// per-frame drawing takes no memory for them.
struct ShadowOffsets {
    std::array<Vector2, 4> at{};
    size_t count = 0;
    const Vector2* begin() const { return at.data(); }
    const Vector2* end() const { return at.data() + count; }
};

class Shadow : public Component {
public:
    const Color& effectColor() const { return _effectColor; }
    void SetEffectColor(const Color& c) { _effectColor = c; }
    // In the element's own units; a shadow below the element has a negative y.
    Vector2 effectDistance() const { return _effectDistance; }
    void SetEffectDistance(Vector2 d) { _effectDistance = d; }
    // Multiply the shadow's alpha with the element's.
    bool useGraphicAlpha() const { return _useGraphicAlpha; }
    void SetUseGraphicAlpha(bool on) { _useGraphicAlpha = on; }

    // The offsets of the copies to draw.
    virtual ShadowOffsets Offsets() const { return {{_effectDistance}, 1}; }

private:
    Color _effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 _effectDistance{1.0f, -1.0f};
    bool _useGraphicAlpha = true;
};

class Outline : public Shadow {
public:
    ShadowOffsets Offsets() const override {
        const Vector2 d = effectDistance();
        return {{Vector2(d.x, d.y), Vector2(d.x, -d.y), Vector2(-d.x, d.y), Vector2(-d.x, -d.y)},
                4};
    }
};

}  // namespace engine
