// An interface picture: a sprite (or a plain colour when there is none) stretched over the
// rectangle, optionally keeping the sprite's aspect or filled only partly (progress bars).
#pragma once

#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }

    Type type() const { return _type; }
    void SetType(Type type) { _type = type; }
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    // 0 fills from the left (bottom), 1 from the right (top).
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin == 0 ? 0 : 1; }
    // Share shown by a filled image, clamped into 0..1.
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    // Shrink to the sprite's aspect inside the rectangle, about the pivot.
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool on) { _preserveAspect = on; }

    // Sizes the rectangle to the sprite's pixels at the canvas's reference pixels per unit.
    void SetNativeSize();

    void CollectDrawItems(std::vector<UiDrawItem>& out) const override;

private:
    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    float _fillAmount = 1.0f;
    bool _preserveAspect = false;
};

}  // namespace engine
