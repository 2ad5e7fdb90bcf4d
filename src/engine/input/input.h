// The per-frame input state game code reads: mouse buttons, pointer position, touches, keys and
// the named axes. The platform (or a script) feeds raw events at any time; Advance, called once at
// the start of every frame, turns them into this frame's state. Never reads a window by itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_event.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace engine {

class Input {
public:
    static constexpr int kMouseButtonCount = 5;

    // ---- Reading this frame's state ----------------------------------------------------------
    // Mouse button 0 is the primary (left) button, 1 the right one, 2 the middle one. Buttons
    // outside 0..4 read as never pressed.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Pointer position in screen pixels from the bottom-left corner; z is always 0.
    static Vector3 mousePosition();

    // Touches active this frame, in the order their fingers went down. A finger lifted this frame
    // is still listed, with phase Ended or Canceled.
    static int touchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // A game controller's buttons (every controller attached counts) and its stick axes with
    // the dead zone applied (kGamepadDeadZone).
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);
    static float GetGamepadAxis(GamepadAxis axis);

    // Named axes in -1..1: "Horizontal" (left/right arrows, A/D, the left stick) and "Vertical"
    // (up/down arrows, W/S, the left stick). A non-zero virtual value (the on-screen joystick)
    // wins, then a stick out of its dead zone, then the keys. Unknown names read 0 and are logged
    // once.
    static float GetAxis(std::string_view name);
    // The same without smoothing (the keys are not smoothed either).
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
    // True in the frame an action was raised: by one of its keys or buttons going down
    // (InputAction lists them) or by RaiseAction.
    static bool GetActionDown(InputAction action);

    // Set by an on-screen control; 0 hands the axis back to the keys.
    static void SetVirtualAxis(std::string_view name, float value);
    static float GetVirtualAxis(std::string_view name);

    // With multi-touch off only one finger is tracked: other fingers that go down while it is
    // held are ignored until they lift. On by default.
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    // When on (the default), the first finger also drives mouse button 0 and the pointer
    // position, so code written for the mouse works on a phone. The platform must then drop the
    // mouse events its window library makes up from touches, or a tap would count twice.
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool on);

    // ---- Feeding (platform layer, scripts) ---------------------------------------------------
    // Events are queued and take effect at the next Advance. A button, key or finger changes at
    // most once per frame: a press and a release that arrive between two frames are seen as the
    // press in one frame and the release in the next, so neither is lost.
    static void OnMouseButton(int button, bool down, Vector2 position);
    static void OnPointerMove(Vector2 position);
    static void OnTouch(FingerId fingerId, TouchPhase phase, Vector2 position);
    static void OnKey(KeyCode key, bool down);
    // The window lost the focus: everything held is released and every finger cancelled.
    static void OnFocusLost();
    // A device with no key of its own (a gamepad button) raises an action for the next frame.
    static void RaiseAction(InputAction action);
    // A controller's button or stick axis (raw, -1..1; the dead zone is applied when read).
    static void OnGamepadButton(GamepadButton button, bool down);
    static void OnGamepadAxis(GamepadAxis axis, float value);
    static void Feed(const InputEvent& event);

    // ---- Frame stepping ------------------------------------------------------------------------
    // Starts a new frame: drops last frame's edges and applies the queued events.
    static void Advance();
    // Forgets everything (state, queue, virtual axes, switches); for tests and restarts.
    static void Reset();
    // Events waiting for the next Advance (the deferred halves of quick taps included).
    static size_t pendingEventCount();
};

}  // namespace engine
