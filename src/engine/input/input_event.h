// A raw input event as the platform layer or a script delivers it, before the frame's state is
// built from it. Plain data, no behaviour.
#pragma once

#include "engine/core/math.h"
#include "engine/input/gamepad.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace engine {

// Named actions that several devices raise alike:
//   Pause:  the Escape and P keys (the platform's back button arrives as Escape), a gamepad's
//           Start, or whatever a device layer raises with `Input::RaiseAction`.
//   Submit: the Return and Space keys, a gamepad's South (A) button: start, play again.
enum class InputAction { Pause, Submit, Count };

struct InputEvent {
    enum class Type {
        MouseButton,    // button, down, position
        PointerMove,    // position
        Touch,          // fingerId, phase, position
        Key,            // key, down
        FocusLost,      // everything held is released
        Action,         // action: raised once
        GamepadButton,  // gamepadButton, down
        GamepadAxis,    // gamepadAxis, value
    };
    Type type = Type::PointerMove;
    int button = 0;
    FingerId fingerId = 0;
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    KeyCode key = KeyCode::None;
    InputAction action = InputAction::Pause;
    Vector2 position{0.0f};
    GamepadButton gamepadButton = GamepadButton::South;
    GamepadAxis gamepadAxis = GamepadAxis::LeftX;
    float value = 0.0f;

    static InputEvent MouseButton(int button, bool down, Vector2 position) {
        InputEvent e;
        e.type = Type::MouseButton;
        e.button = button;
        e.down = down;
        e.position = position;
        return e;
    }
    static InputEvent PointerMove(Vector2 position) {
        InputEvent e;
        e.type = Type::PointerMove;
        e.position = position;
        return e;
    }
    static InputEvent TouchEvent(FingerId fingerId, TouchPhase phase, Vector2 position) {
        InputEvent e;
        e.type = Type::Touch;
        e.fingerId = fingerId;
        e.phase = phase;
        e.position = position;
        return e;
    }
    static InputEvent KeyEvent(KeyCode key, bool down) {
        InputEvent e;
        e.type = Type::Key;
        e.key = key;
        e.down = down;
        return e;
    }
    static InputEvent ActionEvent(InputAction action) {
        InputEvent e;
        e.type = Type::Action;
        e.action = action;
        return e;
    }
    static InputEvent GamepadButtonEvent(GamepadButton button, bool down) {
        InputEvent e;
        e.type = Type::GamepadButton;
        e.gamepadButton = button;
        e.down = down;
        return e;
    }
    static InputEvent GamepadAxisEvent(GamepadAxis axis, float value) {
        InputEvent e;
        e.type = Type::GamepadAxis;
        e.gamepadAxis = axis;
        e.value = value;
        return e;
    }
    static InputEvent FocusLost() {
        InputEvent e;
        e.type = Type::FocusLost;
        return e;
    }
};

}  // namespace engine
