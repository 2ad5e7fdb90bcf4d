/*
 * Turns changes of a component's enabled flag and its object's activity into OnEnable and
 * OnDisable, and keeps the scene's start queue and hook lists in step with them. A component that
 * has still to start goes to the start queue, while one already started goes straight back to the
 * hook lists. Coroutines and timed calls are passed to the engine's scheduler, reached through the
 * game object, so those methods need an attached component.
 */
#include "engine/core/component.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/slab_pool.h"

namespace engine {

Component::~Component() = default;

// Out of line on purpose: an inline empty body invites the compiler to test every call against it,
// which costs more in the per-frame walks than the call itself.
void Component::FixedUpdate() {}
void Component::Update() {}
void Component::LateUpdate() {}

const std::string& Component::name() const {
    return _gameObject->name();
}

void* Component::operator new(size_t size) {
    return PoolOf<Component, 16>().Allocate(size);
}
void Component::operator delete(void* p, size_t size) noexcept {
    // The virtual destructor makes `size` that of the most derived type, matching what Allocate
    // was asked for.
    PoolOf<Component, 16>().Release(p, size);
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    RefreshEnabledState();
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->activeInHierarchy();
}

void Component::RefreshEnabledState() {
    // Before Awake this is false, so SetEnabled then only records the flag.
    const bool want = _awoken && IsAlive() && isActiveAndEnabled();
    if (want == _enabledState)
        return;
    // Set before the hooks run: if OnEnable calls SetEnabled(false), the nested call sees the
    // change and delivers OnDisable, and the second look at _enabledState below then keeps the
    // component off the lists.
    _enabledState = want;
    Scene& scene = _gameObject->scene();
    if (want) {
        OnEnable();
        if (_started) {
            if (_enabledState)
                scene.AddToHookLists(*this);
        } else if (!waitsToStart()) {
            _started = true;
        } else if (!_startQueued) {
            // Disabling and enabling again before Start must not queue the component twice.
            _startQueued = true;
            scene._startQueue.push_back(this);
        }
    } else {
        scene.RemoveFromHookLists(*this);
        OnDisable();
    }
}

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
    if (!_gameObject->activeInHierarchy() || !IsAlive()) {
        Log::Error("coroutine not started: '{}' is inactive", _gameObject->name());
        return {};
    }
    return {_gameObject->scene().engine().scheduler().Start(*this, std::move(routine))};
}

void Component::StopCoroutine(CoroutineHandle handle) {
    if (handle)
        _gameObject->scene().engine().scheduler().Stop(handle.id);
}

void Component::StopAllCoroutines() {
    _gameObject->scene().engine().scheduler().StopAll(*this);
}

void Component::ScheduleInvoke(std::string_view name, SmallFunction<void(), 32> call, float delay,
                               float rate) {
    Scheduler& s = _gameObject->scene().engine().scheduler();
    s.Invoke(*this, name, std::move(call), delay, rate);
}

void Component::CancelInvoke() {
    _gameObject->scene().engine().scheduler().CancelInvoke(*this, "");
}

void Component::CancelInvoke(std::string_view name) {
    if (name.empty())
        return;
    _gameObject->scene().engine().scheduler().CancelInvoke(*this, name);
}

bool Component::IsInvoking(std::string_view name) const {
    if (name.empty())
        return false;
    return _gameObject->scene().engine().scheduler().IsInvoking(*this, name);
}

bool Component::IsInvoking() const {
    return _gameObject->scene().engine().scheduler().IsInvoking(*this, "");
}

}  // namespace engine
