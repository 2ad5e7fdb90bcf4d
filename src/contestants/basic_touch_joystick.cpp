/*
 * Turns pointer movement into a steering vector kept between frames. Update feeds Press, Drag and
 * Reset from the mouse or, whenever a touch is present, from touch 0 alone; GetDirection then
 * scales the result for readers. Each step is measured from lastMousePosition, so Update refreshes
 * it last on both paths.
 */
#include "contestants/basic_touch_joystick.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace contestants {

using engine::Input;
using engine::TouchPhase;
using engine::Vector3;

BasicTouchJoystick* BasicTouchJoystick::Instance() {
    if (BasicTouchJoystick* known = _instance.get())
        return known;
    if (!engine::Engine::HasCurrent() || !engine::Engine::Current().scenes().hasActiveScene())
        return nullptr;
    engine::Scene& scene = engine::Engine::Current().activeScene();
    if (auto* found = scene.FindObjectOfType<BasicTouchJoystick>()) {
        _instance = found;
        return found;
    }
    return &scene.CreateGameObject("BasicTouchJoystick").AddComponent<BasicTouchJoystick>();
}

void BasicTouchJoystick::Awake() {
    // The first stick to wake keeps the slot; a later one does not displace it.
    if (!_instance)
        _instance = this;
}

Vector3 BasicTouchJoystick::GetDirection() const {
    // A zero cap would divide by zero and hand NaN to whoever steers with it.
    if (maxMagnitude <= 0.0f)
        return Vector3(0.0f);
    return direction / maxMagnitude;
}

void BasicTouchJoystick::SetDirection(const Vector3& newDirection) {
    // With a cap of 70, (3, 0, 4) becomes (42, 56, 0).
    direction = engine::Normalized(Vector3(newDirection.x, newDirection.z, 0.0f)) * maxMagnitude;
}

void BasicTouchJoystick::Press(const Vector3& position) {
    lastMousePosition = position;
    // A new press keeps half a unit of the old heading, so a quick re-grip does not stop dead.
    direction = engine::Normalized(direction) * 0.5f;
}

void BasicTouchJoystick::Drag(const Vector3& position) {
    direction += (position - lastMousePosition) * sensibility;
    const float length = glm::length(direction);
    // Shortens without turning: (60, 80) under a cap of 70 is scaled by 0.7 to (42, 56). The zero
    // test matters when the cap is negative.
    if (length > maxMagnitude && length > 0.0f)
        direction *= maxMagnitude / length;
}

void BasicTouchJoystick::Update() {
    if (Input::touchCount() == 0) {
        const Vector3 pointer = Input::mousePosition();
        if (Input::GetMouseButtonDown(0))
            Press(pointer);
        // On the press frame this adds nothing, as Press has just set lastMousePosition to the
        // same point.
        if (Input::GetMouseButton(0))
            Drag(pointer);
        if (Input::GetMouseButtonUp(0))
            Reset();
        lastMousePosition = pointer;
        return;
    }
    const engine::Touch& touch = Input::GetTouch(0);
    const Vector3 position(touch.position.x, touch.position.y, 0.0f);
    switch (touch.phase) {
        case TouchPhase::Began:
            Press(position);
            break;
        case TouchPhase::Moved:
            Drag(position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            Reset();
            break;
        // A resting finger keeps its deflection.
        case TouchPhase::Stationary:
            break;
    }
    lastMousePosition = position;
}

}  // namespace contestants
