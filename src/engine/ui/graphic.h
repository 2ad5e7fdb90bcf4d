// Base of the drawable interface elements (images, texts): a colour, whether pointers hit it, and
// a tint the controls lay over the colour without changing it. A graphic draws only under an
// enabled screen-space canvas; it never draws or hit-tests by itself.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;
class RectTransform;
struct UiDrawItem;

class Graphic : public Component {
public:
    const Color& color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    // Only raycast targets receive pointer events.
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    // Multiplied with the colour when drawn; controls set it (a button's disabled look).
    const Color& tint() const { return _tint; }
    void CrossFadeColor(const Color& tint) { _tint = tint; }
    Color drawnColor() const { return _color * _tint; }

    RectTransform& rectTransform() const;
    // The nearest canvas above (or on) this object, or null.
    Canvas* canvas() const;

    // True when a screen point falls inside the rectangle.
    virtual bool Raycast(Vector2 screenPoint) const;
    // Appends what this element draws, in screen pixels.
    virtual void CollectDrawItems(std::vector<UiDrawItem>& out) const = 0;

    // Gives the object its rectangle transform up front, so that nobody keeps a reference to a
    // plain transform that is replaced later. Derived graphics that override it call it.
    void Awake() override;

protected:
    // Gives `item` the screen geometry of `local` (a rectangle in this element's local space).
    void PlaceItem(UiDrawItem& item, const Rect& local) const;

private:
    Color _color = Color::white();
    Color _tint = Color::white();
    bool _raycastTarget = true;
};

}  // namespace engine
