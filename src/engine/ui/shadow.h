// A drop shadow for the interface element on the same object: a copy drawn just before it, moved
// by an offset and coloured. Outline draws four such copies. Only changes drawing, never layout.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine {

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
    virtual std::vector<Vector2> Offsets() const { return {_effectDistance}; }

private:
    Color _effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 _effectDistance{1.0f, -1.0f};
    bool _useGraphicAlpha = true;
};

class Outline : public Shadow {
public:
    std::vector<Vector2> Offsets() const override {
        const Vector2 d = effectDistance();
        return {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    }
};

}  // namespace engine
