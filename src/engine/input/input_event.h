// A raw input event as the platform layer or a script delivers it, before the frame's state is
// built from it. Plain data, no behaviour.
#pragma once

#include "engine/core/math.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace engine {

// Named actions that several devices can raise: a key, a gamepad button, an on-screen control.
// Pause: the Escape and P keys (the platform's back button arrives as Escape) and whatever a
// device layer binds to it (a gamepad's Start).
enum class InputAction { Pause, Count };

struct InputEvent {
    enum class Type {
        MouseButton,  // button, down, position
        PointerMove,  // position
        Touch,        // fingerId, phase, position
        Key,          // key, down
        FocusLost,    // everything held is released
        Action,       // action: raised once
    };
    Type type = Type::PointerMove;
    int button = 0;
    FingerId fingerId = 0;
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    KeyCode key = KeyCode::None;
    InputAction action = InputAction::Pause;
    Vector2 position{0.0f};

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
    static InputEvent FocusLost() {
        InputEvent e;
        e.type = Type::FocusLost;
        return e;
    }
};

}  // namespace engine
