// Input for headless runs and tests: events queued for given frames and fed to Input at the start
// of those frames, exactly as the platform would feed them. Never reads a clock or a window.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/input/input_event.h"

namespace engine {

class ScriptedInput {
public:
    // Queues `event` for frame `frame` (the value of Time::frameCount() during that frame).
    // Events of one frame keep the order they were queued in.
    void Queue(int frame, const InputEvent& event);

    // Shorthands.
    void MouseDown(int frame, Vector2 position, int button = 0);
    void MouseUp(int frame, Vector2 position, int button = 0);
    void MouseMove(int frame, Vector2 position);
    // Press and release between the same two frames: down is seen at `frame`, up the frame after.
    void Click(int frame, Vector2 position, int button = 0);
    void TouchBegan(int frame, FingerId fingerId, Vector2 position);
    void TouchMoved(int frame, FingerId fingerId, Vector2 position);
    void TouchEnded(int frame, FingerId fingerId, Vector2 position);
    void KeyDown(int frame, KeyCode key);
    void KeyUp(int frame, KeyCode key);
    // Press and release between the same two frames.
    void KeyPress(int frame, KeyCode key);
    // A controller: a button pressed and released between the same two frames, a stick moved.
    void GamepadPress(int frame, GamepadButton button);
    void GamepadStick(int frame, GamepadAxis axis, float value);

    // Feeds every event queued for frames up to `frame` into Input (earlier frames first).
    void FeedUpTo(int frame);
    size_t pendingCount() const { return _events.size(); }
    void Clear() { _events.clear(); }

private:
    struct Entry {
        int frame;
        size_t sequence;
        InputEvent event;
    };
    std::vector<Entry> _events;  // sorted by (frame, sequence)
    size_t _nextSequence = 0;
};

}  // namespace engine
