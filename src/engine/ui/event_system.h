// Finds the topmost interface element under a screen point and sends pointer down, up, click and
// drag events to the components that handle them (the handler nearest the hit, walking up to its
// ancestors). Reads Input once a frame through Process; works the same with or without a window.
#pragma once

#include <map>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class Scene;

class EventSystem {
public:
    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The newest event system alive, or null.
    static EventSystem* current();

    // Elements under `screenPoint`, topmost first: canvases by sort order, then later siblings
    // over earlier ones. Only raycast targets that are active and enabled, on enabled canvases
    // that receive pointer events.
    static std::vector<RaycastResult> RaycastAll(Scene& scene, Vector2 screenPoint);
    static bool IsPointerOverUI(Scene& scene, Vector2 screenPoint);

    // Movement in pixels before a press turns into a drag.
    int pixelDragThreshold() const { return _pixelDragThreshold; }
    void SetPixelDragThreshold(int pixels) { _pixelDragThreshold = pixels < 0 ? 0 : pixels; }

    // Reads this frame's touches (or, without touches, mouse button 0) and dispatches.
    void Process(Scene& scene);

    // The dispatch steps Process uses, for callers that feed pointers by hand.
    void PointerDown(Scene& scene, PointerEventData::Id pointerId, Vector2 position);
    void PointerMove(Scene& scene, PointerEventData::Id pointerId, Vector2 position);
    void PointerUp(Scene& scene, PointerEventData::Id pointerId, Vector2 position,
                   bool canceled = false);

    // Whether the pointer is pressed over an interface element.
    bool IsPointerOverGameObject(
        PointerEventData::Id pointerId = PointerEventData::kMousePointerId) const;
    // The state of a pressed pointer, or null.
    const PointerEventData* pointer(PointerEventData::Id pointerId) const;
    // Forgets every press without sending anything (the scene is going away).
    void Clear() { _pointers.clear(); }

private:
    std::map<PointerEventData::Id, PointerEventData> _pointers;
    int _pixelDragThreshold = 10;
    Vector2 _lastMousePosition{0.0f};
    EventSystem* _previous = nullptr;
};

}  // namespace engine
