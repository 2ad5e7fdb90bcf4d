/*
 * Turns each PlatformEvent into at most one call on the static Input or Screen functions, chosen
 * by the event's type. Only the fields that belong to that type are read, since the others hold
 * their defaults. Calls are made at once and nothing is queued, so Input sees events in the order
 * the sink receives them.
 */
#include "engine/platform/input_bridge.h"

#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/input/screen.h"

namespace engine::platform {

void InputBridge::OnPlatformEvent(const PlatformEvent& e) {
    switch (e.type) {
        case PlatformEventType::MouseButtonDown:
            Input::OnMouseButton(e.button, true, e.position);
            break;
        case PlatformEventType::MouseButtonUp:
            Input::OnMouseButton(e.button, false, e.position);
            break;
        case PlatformEventType::MouseMove:
            Input::OnPointerMove(e.position);
            break;
        case PlatformEventType::MouseWheel:
            break;
        case PlatformEventType::FingerDown:
            Input::OnTouch(e.fingerId, TouchPhase::Began, e.position);
            break;
        case PlatformEventType::FingerMove:
            Input::OnTouch(e.fingerId, TouchPhase::Moved, e.position);
            break;
        case PlatformEventType::FingerUp:
            Input::OnTouch(e.fingerId, TouchPhase::Ended, e.position);
            break;
        case PlatformEventType::KeyDown:
            // Held keys repeat; the input layer wants the press once.
            if (!e.repeat)
                Input::OnKey(e.key, true);
            break;
        // Releases carry no repeat check: a key held through two repeats arrives as three downs
        // and one up, and reaches Input as one true and one false.
        case PlatformEventType::KeyUp:
            Input::OnKey(e.key, false);
            break;
        case PlatformEventType::WindowResized:
            // The window has set it already; a sink fed by something else still gets it right.
            Screen::SetSize(e.width, e.height);
            break;
        case PlatformEventType::FocusGained:
            break;
        case PlatformEventType::FocusLost:
            // A key or button let go while another window has the focus may send no up event here,
            // so Input is told of the loss itself.
            Input::OnFocusLost();
            break;
        case PlatformEventType::GamepadButtonDown:
        case PlatformEventType::GamepadButtonUp:
            Input::OnGamepadButton(e.gamepadButton, e.type == PlatformEventType::GamepadButtonDown);
            break;
        case PlatformEventType::GamepadAxis:
            Input::OnGamepadAxis(e.gamepadAxis, e.value);
            break;
    }
}

}  // namespace engine::platform
