/*
 * Turns the press, drag and release of one pointer into a deflection and two virtual input axes. A
 * press records the pointer and the centre; Follow then measures each position from that centre,
 * limits it to the radius, moves the knob and publishes the value. Release, reached when that
 * pointer goes up or the component is disabled while held, puts knob, ring and value back.
 */
#include "engine/ui/joystick.h"

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Joystick::SetAxisNames(std::string horizontal, std::string vertical) {
    // The old axes are zeroed before the names change, or they would keep the last deflection.
    Input::SetVirtualAxis(_horizontalAxis, 0.0f);
    Input::SetVirtualAxis(_verticalAxis, 0.0f);
    _horizontalAxis = std::move(horizontal);
    _verticalAxis = std::move(vertical);
    Publish();
}

float Joystick::EffectiveRadius() const {
    if (_radius > 0.0f)
        return _radius;
    if (GameObject* ring = _background.get()) {
        // A ring without positive width falls through to 100, so that Follow has a radius it can
        // divide by.
        const float half = RectTransformOf(*ring).rect().width * 0.5f;
        if (half > 0.0f)
            return half;
    }
    return 100.0f;
}

void Joystick::Start() {
    if (GameObject* ring = _background.get()) {
        _restPosition = ring->transform().localPosition();
        _restKnown = true;
        if (_hideWhenReleased && !_held)
            ring->SetActive(false);
    }
}

void Joystick::OnInitializePotentialDrag(PointerEventData& eventData) {
    // The knob must follow from the first pixel, not after the drag threshold.
    eventData.useDragThreshold = false;
}

void Joystick::OnPointerDown(PointerEventData& eventData) {
    if (_held)
        return;  // one thumb at a time
    Vector2 local;
    if (!RectTransformOf(gameObject()).ScreenPointToLocalPoint(eventData.position, local))
        return;
    _held = true;
    _pointerId = eventData.pointerId;
    _centre = local;
    if (GameObject* ring = _background.get()) {
        // A press can come before Start; the rest position must then be read here, ahead of the
        // move below.
        if (!_restKnown) {
            _restPosition = ring->transform().localPosition();
            _restKnown = true;
        }
        const float z = ring->transform().position().z;
        ring->transform().SetPosition(Vector3(eventData.position, z));
        ring->SetActive(true);
    }
    Follow(eventData.position);
}

void Joystick::OnDrag(PointerEventData& eventData) {
    if (!_held || eventData.pointerId != _pointerId)
        return;
    Follow(eventData.position);
}

void Joystick::OnPointerUp(PointerEventData& eventData) {
    if (!_held || eventData.pointerId != _pointerId)
        return;
    Release();
}

void Joystick::OnDisable() {
    if (_held)
        Release();
    _value = Vector2(0.0f);
    Publish();
}

void Joystick::Follow(Vector2 screenPoint) {
    Vector2 local;
    if (!RectTransformOf(gameObject()).ScreenPointToLocalPoint(screenPoint, local))
        return;
    const float r = EffectiveRadius();
    Vector2 offset = local - _centre;
    const float length = glm::length(offset);
    // With a radius of 100, an offset of (300, 400) is 500 long and shrinks to (60, 80), which
    // gives the value (0.6, 0.8).
    if (length > r)
        offset *= r / length;
    if (GameObject* knob = _handle.get())
        RectTransformOf(*knob).SetAnchoredPosition(offset);
    _value = offset / r;
    // The dead zone blanks only the value; the knob has already moved by the small offset.
    if (glm::length(_value) < _deadZone)
        _value = Vector2(0.0f);
    Publish();
}

void Joystick::Release() {
    _held = false;
    _value = Vector2(0.0f);
    if (GameObject* knob = _handle.get())
        RectTransformOf(*knob).SetAnchoredPosition(Vector2(0.0f));
    if (GameObject* ring = _background.get()) {
        if (_restKnown)
            ring->transform().SetLocalPosition(_restPosition);
        if (_hideWhenReleased)
            ring->SetActive(false);
    }
    Publish();
}

void Joystick::Publish() const {
    Input::SetVirtualAxis(_horizontalAxis, _value.x);
    Input::SetVirtualAxis(_verticalAxis, _value.y);
}

}  // namespace engine
