// One finger on the screen as a frame sees it. Plain data; positions are screen pixels with the
// origin at the bottom-left corner, like every other pointer position in the engine.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase {
    Began,       // the finger went down this frame
    Moved,       // it moved this frame
    Stationary,  // it is down and did not move this frame
    Ended,       // it was lifted this frame
    Canceled,    // the system took it away this frame (focus lost, too many fingers)
};

// The window library's own finger id, kept whole (some touch screens use large ones).
using FingerId = int64_t;

struct Touch {
    FingerId fingerId = 0;
    Vector2 position{0.0f};
    // Movement since the previous frame.
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
