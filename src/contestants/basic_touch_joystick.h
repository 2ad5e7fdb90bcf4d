// A stand-alone drag stick: pointer drags (the mouse, or the first finger) add up to a direction
// in screen pixels, capped at `maxMagnitude`, and letting go zeroes it. For screens that place no
// on-screen joystick; the match steers with the canvas joystick and never reads this one.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace contestants {

class BasicTouchJoystick : public engine::Component {
public:
    // The live stick: the one known, else the first in the active scene, else a new object named
    // "BasicTouchJoystick" carrying one. Null only when no scene is loaded.
    static BasicTouchJoystick* Instance();

    // The drag so far in screen pixels (x right, y up; z is 0).
    engine::Vector3 direction{0.0f};
    float sensibility = 1.0f;
    float maxMagnitude = 70.0f;
    engine::Vector3 lastMousePosition{0.0f};

    // direction / maxMagnitude: length at most 1 (zero while maxMagnitude is not positive).
    engine::Vector3 GetDirection() const;
    // Points the stick along a world direction: its x becomes screen x, its z screen y, at full
    // deflection.
    void SetDirection(const engine::Vector3& newDirection);
    void Reset() { direction = engine::Vector3(0.0f); }

    void Awake() override;
    void Update() override;

private:
    void Press(const engine::Vector3& position);
    void Drag(const engine::Vector3& position);

    static inline engine::Ref<BasicTouchJoystick> _instance;
};

}  // namespace contestants
