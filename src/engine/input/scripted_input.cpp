/*
 * Keeps a sorted queue of future events and hands the due ones to Input. The shorthands build
 * events and pass them through Queue, which places each by frame, then by queueing order. FeedUpTo
 * later takes the due ones off the front, so frames may be queued in any order.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

#include "engine/input/input.h"

namespace engine {

void ScriptedInput::Queue(int frame, const InputEvent& event) {
    Entry entry{frame, _nextSequence++, event};
    // The new entry has the highest sequence, so it lands after its own frame's events: with
    // frames 3, 5, 5 queued, another 5 goes last and a 4 goes to index 1.
    auto at =
        std::upper_bound(_events.begin(), _events.end(), entry, [](const Entry& a, const Entry& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.sequence < b.sequence;
        });
    _events.insert(at, std::move(entry));
}

void ScriptedInput::MouseDown(int frame, Vector2 position, int button) {
    Queue(frame, InputEvent::MouseButton(button, true, position));
}
void ScriptedInput::MouseUp(int frame, Vector2 position, int button) {
    Queue(frame, InputEvent::MouseButton(button, false, position));
}
void ScriptedInput::MouseMove(int frame, Vector2 position) {
    Queue(frame, InputEvent::PointerMove(position));
}
void ScriptedInput::Click(int frame, Vector2 position, int button) {
    // The press goes first: both share a frame, so only the sequence keeps the release behind it.
    MouseDown(frame, position, button);
    MouseUp(frame, position, button);
}
void ScriptedInput::TouchBegan(int frame, FingerId fingerId, Vector2 position) {
    Queue(frame, InputEvent::TouchEvent(fingerId, TouchPhase::Began, position));
}
void ScriptedInput::TouchMoved(int frame, FingerId fingerId, Vector2 position) {
    Queue(frame, InputEvent::TouchEvent(fingerId, TouchPhase::Moved, position));
}
void ScriptedInput::TouchEnded(int frame, FingerId fingerId, Vector2 position) {
    Queue(frame, InputEvent::TouchEvent(fingerId, TouchPhase::Ended, position));
}
void ScriptedInput::KeyDown(int frame, KeyCode key) {
    Queue(frame, InputEvent::KeyEvent(key, true));
}
void ScriptedInput::KeyUp(int frame, KeyCode key) {
    Queue(frame, InputEvent::KeyEvent(key, false));
}
void ScriptedInput::KeyPress(int frame, KeyCode key) {
    KeyDown(frame, key);
    KeyUp(frame, key);
}

void ScriptedInput::GamepadPress(int frame, GamepadButton button) {
    Queue(frame, InputEvent::GamepadButtonEvent(button, true));
    Queue(frame, InputEvent::GamepadButtonEvent(button, false));
}

void ScriptedInput::GamepadStick(int frame, GamepadAxis axis, float value) {
    Queue(frame, InputEvent::GamepadAxisEvent(axis, value));
}

void ScriptedInput::FeedUpTo(int frame) {
    size_t n = 0;
    // Testing for at or before, not equal, lets an event queued for a frame already past still go
    // out on the next call.
    while (n < _events.size() && _events[n].frame <= frame) {
        Input::Feed(_events[n].event);
        ++n;
    }
    _events.erase(_events.begin(), _events.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace engine
