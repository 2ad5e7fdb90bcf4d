/*
 * Turns touches or the mouse into pointer events for interface components. Process feeds
 * PointerDown, PointerMove and PointerUp, which find the topmost graphic through RaycastAll and
 * deliver events through Execute. The state of a press lives in `_pointers` from its down to its
 * up, and the targets chosen at the press steer the later drag, release and click. Handlers may
 * destroy objects at each step, so targets are held as references and tested again before use.
 */
#include "engine/ui/event_system.h"

#include <set>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

// Holds the current system in one place; constructing a system puts it here and remembers the one
// before.
EventSystem*& Current() {
    static EventSystem* current = nullptr;
    return current;
}

template <class H>
bool HasHandler(const GameObject& go) {
    for (const auto& c : go.components())
        if (!c->IsDestroyedNow() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()))
            return true;
    return false;
}

// Calls `fn` on every active, enabled component of `go` that implements H. Handlers may destroy
// or add components, so the list is taken first and each entry checked before its call.
template <class H>
bool Execute(GameObject* go, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
    if (!go)
        return false;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : go->components())
        if (!c->IsDestroyedNow() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()))
            handlers.emplace_back(c.get());
    // An earlier handler may have destroyed or disabled a later one, so each is tested again
    // before its call. The cast needs no null test, as only components that implement H were
    // gathered.
    for (const Ref<Component>& r : handlers)
        if (Component* c = r.get(); c && c->isActiveAndEnabled())
            (dynamic_cast<H*>(c)->*fn)(e);
    // True when handlers were found, even if an earlier one kept the others from running.
    return !handlers.empty();
}

// The object nearest `go` (itself, then its ancestors) that handles H.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (HasHandler<H>(t->gameObject()))
            return &t->gameObject();
    return nullptr;
}

RaycastResult TopHit(Scene& scene, Vector2 position) {
    std::vector<RaycastResult> hits = EventSystem::RaycastAll(scene, position);
    return hits.empty() ? RaycastResult{} : hits.front();
}

}  // namespace

EventSystem::EventSystem() : _previous(Current()) {
    Current() = this;
}

EventSystem::~EventSystem() {
    if (Current() == this)
        Current() = _previous;
}

EventSystem* EventSystem::current() {
    return Current();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Scene& scene, Vector2 screenPoint) {
    const std::vector<DrawnGraphic> drawn = GraphicsInDrawOrder(scene);
    std::vector<RaycastResult> hits;
    // Runs from the end because the last drawn graphic is on top. The test comes before the
    // decrement, so the unsigned index stops cleanly at 0 and an empty list is skipped.
    for (size_t i = drawn.size(); i-- > 0;) {
        const DrawnGraphic& d = drawn[i];
        if (!d.receivesPointerEvents || !d.graphic->raycastTarget())
            continue;
        if (!d.graphic->Raycast(screenPoint))
            continue;
        RaycastResult r;
        r.gameObject = &d.graphic->gameObject();
        r.graphic = d.graphic;
        r.sortingOrder = d.rootCanvas->sortingOrder();
        // Depth is the index in the whole draw list, across canvases, so a higher value is nearer
        // the top; graphics that were not hit leave gaps.
        r.depth = static_cast<int>(i);
        r.screenPosition = screenPoint;
        hits.push_back(std::move(r));
    }
    return hits;
}

bool EventSystem::IsPointerOverUI(Scene& scene, Vector2 screenPoint) {
    return !RaycastAll(scene, screenPoint).empty();
}

// Only pressed pointers have an entry, so a mouse that merely hovers over an element gives false.
bool EventSystem::IsPointerOverGameObject(PointerEventData::Id pointerId) const {
    const PointerEventData* e = pointer(pointerId);
    return e && e->pointerCurrentRaycast.isValid();
}

const PointerEventData* EventSystem::pointer(PointerEventData::Id pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

void EventSystem::Process(Scene& scene) {
    if (Input::touchCount() > 0) {
        std::set<PointerEventData::Id> listed;
        const std::vector<Touch> touches =
            Input::touches();  // handlers may not change it, but be safe
        for (const Touch& t : touches) {
            listed.insert(t.fingerId);
            switch (t.phase) {
                case TouchPhase::Began:
                    PointerDown(scene, t.fingerId, t.position);
                    break;
                case TouchPhase::Moved:
                    PointerMove(scene, t.fingerId, t.position);
                    break;
                case TouchPhase::Stationary:
                    break;
                case TouchPhase::Ended:
                    // The move goes first so that a drag gets its last OnDrag before it ends. The
                    // release at the same point then carries a zero delta.
                    PointerMove(scene, t.fingerId, t.position);
                    PointerUp(scene, t.fingerId, t.position);
                    break;
                case TouchPhase::Canceled:
                    PointerUp(scene, t.fingerId, t.position, true);
                    break;
            }
        }
        // A finger that vanished without ending (input reset) must not stay pressed.
        std::vector<PointerEventData::Id> stale;
        for (const auto& [id, e] : _pointers)
            if (id != PointerEventData::kMousePointerId && !listed.count(id))
                stale.push_back(id);
        // The ids were collected first because PointerUp erases from the map, which would upset a
        // loop running over it.
        for (PointerEventData::Id id : stale)
            PointerUp(scene, id, _pointers[id].position, true);
        return;
    }

    const Vector2 mouse(Input::mousePosition());
    constexpr PointerEventData::Id kMouse = PointerEventData::kMousePointerId;
    // The frame of a press sends no move. The release is tested separately, so a press and release
    // within one frame still send both events.
    if (Input::GetMouseButtonDown(0))
        PointerDown(scene, kMouse, mouse);
    else if (mouse != _lastMousePosition)
        PointerMove(scene, kMouse, mouse);
    if (Input::GetMouseButtonUp(0))
        PointerUp(scene, kMouse, mouse);
    _lastMousePosition = mouse;
    // Fingers still pressed although no touch is listed any more: release them.
    std::vector<PointerEventData::Id> stale;
    for (const auto& [id, e] : _pointers)
        if (id != kMouse)
            stale.push_back(id);
    for (PointerEventData::Id id : stale)
        PointerUp(scene, id, _pointers[id].position, true);
}

void EventSystem::PointerDown(Scene& scene, PointerEventData::Id pointerId, Vector2 position) {
    // A second down for a pointer still pressed cancels the first press, so its handlers get their
    // up event and no click.
    if (_pointers.count(pointerId))
        PointerUp(scene, pointerId, _pointers[pointerId].position, true);
    PointerEventData& e = _pointers[pointerId];
    e.pointerId = pointerId;
    e.position = position;
    e.pressPosition = position;
    e.eligibleForClick = true;
    e.pointerCurrentRaycast = TopHit(scene, position);
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    e.rawPointerPress = e.pointerCurrentRaycast.gameObject;
    // Handlers may destroy objects, so everything is looked up again through references.
    if (!e.rawPointerPress)
        return;

    const Ref<GameObject> pressed = GetEventHandler<IPointerDownHandler>(e.rawPointerPress.get());
    Execute(pressed.get(), e, &IPointerDownHandler::OnPointerDown);
    if (!e.rawPointerPress)
        return;
    const Ref<GameObject> click = GetEventHandler<IPointerClickHandler>(e.rawPointerPress.get());
    // An object that handles clicks but not presses still counts as the pressed one, so it can
    // lose the press to a drag. For a clickable item inside a draggable list, the item becomes
    // `pointerPress` and the list `pointerDrag`.
    e.pointerPress = pressed ? pressed : click;
    e.pointerClick = click;
    // Drag targets are chosen by IDragHandler alone; the begin, end and potential-drag events go
    // to that same object.
    e.pointerDrag = GetEventHandler<IDragHandler>(e.rawPointerPress.get());
    if (e.pointerDrag)
        Execute(e.pointerDrag.get(), e,
                &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::PointerMove(Scene& scene, PointerEventData::Id pointerId, Vector2 position) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end())
        return;
    PointerEventData& e = it->second;
    e.delta = position - e.position;
    e.position = position;
    e.pointerCurrentRaycast = TopHit(scene, position);

    if (!e.pointerDrag)
        return;
    if (!e.dragging) {
        // Measured from the press point, not the last position, so slow movement adds up. With a
        // threshold of 10, a move of (6, 6) is about 8.5 and waits, while (8, 6) is exactly 10 and
        // starts the drag.
        const float moved = glm::length(position - e.pressPosition);
        if (e.useDragThreshold && moved < static_cast<float>(_pixelDragThreshold))
            return;
        e.dragging = true;
        Execute(e.pointerDrag.get(), e, &IBeginDragHandler::OnBeginDrag);
        // A drag taken by another object than the pressed one ends that press without a click.
        if (e.pointerPress && e.pointerPress != e.pointerDrag) {
            Execute(e.pointerPress.get(), e, &IPointerUpHandler::OnPointerUp);
            e.eligibleForClick = false;
            // Clearing the target keeps PointerUp from sending this object a second up event. When
            // the same object takes both press and drag, this branch is skipped and the click
            // stays possible.
            e.pointerPress.Reset();
        }
    }
    // The move that starts a drag also sends OnDrag, with the delta of that move alone. The target
    // is tested again because the handlers above may have destroyed it.
    if (e.delta != Vector2(0.0f) && e.pointerDrag)
        Execute(e.pointerDrag.get(), e, &IDragHandler::OnDrag);
}

void EventSystem::PointerUp(Scene& scene, PointerEventData::Id pointerId, Vector2 position,
                            bool canceled) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end())
        return;
    // Handlers work on this local copy, and pointer() no longer finds the press while they run,
    // unless one of them presses again.
    PointerEventData e = std::move(it->second);
    _pointers.erase(it);  // handlers may press again; this press is over
    e.delta = position - e.position;
    e.position = position;
    e.pointerCurrentRaycast = TopHit(scene, position);

    Execute(e.pointerPress.get(), e, &IPointerUpHandler::OnPointerUp);
    GameObject* over = e.pointerCurrentRaycast.gameObject.get();
    GameObject* clickNow = over ? GetEventHandler<IPointerClickHandler>(over) : nullptr;
    // The click handler under the release must be the one found at the press, so pressing one
    // child of a button and releasing over another still clicks. A canceled press skips the click
    // but still sends the up and end-drag events.
    if (!canceled && e.eligibleForClick && clickNow && e.pointerClick.get() == clickNow)
        Execute(clickNow, e, &IPointerClickHandler::OnPointerClick);
    if (e.dragging && e.pointerDrag)
        Execute(e.pointerDrag.get(), e, &IEndDragHandler::OnEndDrag);
}

}  // namespace engine
