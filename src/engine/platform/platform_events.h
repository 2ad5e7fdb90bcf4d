// Input and window events as the platform layer hands them to the input layer: plain data with no
// SDL types. Positions are pixels of the drawable area with the origin at the BOTTOM-LEFT, y up,
// the same frame as Camera::WorldToScreenPoint and the interface draw list.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/input/gamepad.h"
#include "engine/input/key_code.h"

namespace engine::platform {

// The keys the platform reports are the input layer's own key codes.
using PlatformKey = KeyCode;

enum class PlatformEventType {
    MouseButtonDown,  // button, position
    MouseButtonUp,    // button, position
    MouseMove,        // position, delta
    MouseWheel,       // delta (steps; y > 0 away from the user)
    FingerDown,       // fingerId, position
    FingerMove,       // fingerId, position, delta
    FingerUp,         // fingerId, position
    KeyDown,          // key, repeat
    KeyUp,            // key
    WindowResized,    // width, height (drawable pixels)
    FocusGained,
    FocusLost,          // the input layer should release everything held
    GamepadButtonDown,  // gamepadButton
    GamepadButtonUp,    // gamepadButton
    GamepadAxis,        // gamepadAxis, value (-1..1, y up)
};

struct PlatformEvent {
    PlatformEventType type = PlatformEventType::MouseMove;
    Vector2 position{0.0f};
    Vector2 delta{0.0f};
    int button = 0;  // 0 left, 1 right, 2 middle
    int64_t fingerId = 0;
    PlatformKey key = PlatformKey::None;
    bool repeat = false;
    int width = 0, height = 0;
    GamepadButton gamepadButton = GamepadButton::South;
    GamepadAxis gamepadAxis = GamepadAxis::LeftX;
    float value = 0.0f;
    uint32_t timestampMs = 0;
};

// Receives events in the order they happened. The window loop delivers them right before each
// frame starts, so an input system that consumes them in its PollInput sees them in phase 1.
class PlatformEventSink {
public:
    virtual ~PlatformEventSink() = default;
    virtual void OnPlatformEvent(const PlatformEvent& event) = 0;
};

}  // namespace engine::platform
