// What the event system tells a handler about one pointer (the mouse or a finger): where it is,
// where it went down, what it hit and what took it. Plain data owned by the event system.
#pragma once

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Graphic;

// One element under a screen point.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    int sortingOrder = 0;
    // Drawing position among all drawn elements (higher is on top).
    int depth = 0;
    Vector2 screenPosition{0.0f};

    bool isValid() const { return static_cast<bool>(gameObject); }
};

struct PointerEventData {
    // The mouse is kMousePointerId; fingers use their own ids.
    using Id = int64_t;
    static constexpr Id kMousePointerId = -1;
    Id pointerId = kMousePointerId;

    // Screen pixels from the bottom-left corner.
    Vector2 position{0.0f};
    // Movement since the last event for this pointer.
    Vector2 delta{0.0f};
    Vector2 pressPosition{0.0f};

    // The topmost element under the pointer now, and when it went down.
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The object that handled the press (or will get the click), the topmost object under the
    // press, the object being dragged, and the one that will receive the click.
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    Ref<GameObject> pointerClick;

    bool dragging = false;
    // A potential drag handler can turn this off to get drags from the first pixel of movement.
    bool useDragThreshold = true;
    bool eligibleForClick = false;
};

}  // namespace engine
