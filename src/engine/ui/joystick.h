// The on-screen stick. Put it on a zone of the canvas that has a raycast-target image (it may be
// transparent): where a thumb goes down in the zone the ring appears, the knob follows the drag
// up to `radius`, and the value feeds the input axes "Horizontal" and "Vertical" (keys take over
// while it reads 0). Reads (0, 0) once released, disabled or destroyed.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class RectTransform;

class Joystick : public Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler,
                 public IInitializePotentialDragHandler {
public:
    // The ring shown under the thumb (any object with a rectangle), and the knob: a child of
    // the ring anchored at its centre. Both optional; without them only the value changes.
    void SetBackground(GameObject* ring) { _background = ring; }
    void SetHandle(GameObject* knob) { _handle = knob; }
    GameObject* background() const { return _background.get(); }
    GameObject* handle() const { return _handle.get(); }

    // How far the knob travels, in the zone's units; 0 takes half the ring's width (100 without
    // a ring).
    float radius() const { return _radius; }
    void SetRadius(float r) { _radius = r < 0.0f ? 0.0f : r; }
    // Deflections shorter than this share of the radius read 0.
    float deadZone() const { return _deadZone; }
    void SetDeadZone(float d) { _deadZone = Clamp01(d); }
    // Hide the ring while no thumb is down (otherwise it goes back to where it was placed).
    bool hideWhenReleased() const { return _hideWhenReleased; }
    void SetHideWhenReleased(bool on) { _hideWhenReleased = on; }
    void SetAxisNames(std::string horizontal, std::string vertical);

    // The deflection, each axis in -1..1 and the length at most 1.
    Vector2 value() const { return _value; }
    float Horizontal() const { return _value.x; }
    float Vertical() const { return _value.y; }
    bool isHeld() const { return _held; }
    float EffectiveRadius() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void Start() override;
    void OnDisable() override;

private:
    Ref<GameObject> _background, _handle;
    float _radius = 0.0f;
    float _deadZone = 0.1f;
    bool _hideWhenReleased = true;
    std::string _horizontalAxis = "Horizontal", _verticalAxis = "Vertical";

    bool _held = false;
    PointerEventData::Id _pointerId = 0;
    Vector2 _centre{0.0f};  // where the thumb went down, in the zone's local space
    Vector2 _value{0.0f};
    bool _restKnown = false;
    Vector3 _restPosition{0.0f};  // the ring's local position when released

    void Follow(Vector2 screenPoint);
    void Release();
    void Publish() const;
};

}  // namespace engine
