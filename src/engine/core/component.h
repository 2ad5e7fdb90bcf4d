// Base of every behaviour. The engine calls the hooks below; the frame's order is documented in
// docs/architecture.md. A component belongs to one GameObject and never outlives it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/core/small_function.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Coroutine;

// Identifies a running waiting routine, for StopCoroutine.
struct CoroutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Which of the hooks a component type overrides, so the scene only calls those.
enum HookBits : unsigned {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookTriggerEnter = 1u << 3,
    kHookStart = 1u << 4,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;  // inline, below GameObject
    // The object's name.
    const std::string& name() const;

    // Components come from size-class slabs so that those of one kind sit together in memory,
    // which keeps the per-frame walks over thousands of them cache-friendly.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    // A disabled component receives no per-frame hooks; its waiting routines keep running.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // ---- Hooks, in the order the engine calls them --------------------------------------------
    // Once, when the object first exists active in the hierarchy (after a template is built).
    virtual void Awake() {}
    // Each time the component becomes enabled and active (right after Awake the first time).
    virtual void OnEnable() {}
    // Once, before the first FixedUpdate, Update or LateUpdate: phase 2 of the frame after the
    // component was created, or of the same frame when created inside another Start.
    virtual void Start() {}
    // Every fixed step (0.02 s of game time), before the physics step.
    virtual void FixedUpdate();
    // After the physics step, once when this object's collider begins touching `other`.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    // Every frame.
    virtual void Update();
    // Every frame, after every Update, waiting routine and tween.
    virtual void LateUpdate();
    // Each time the component stops being enabled and active (and before OnDestroy).
    virtual void OnDisable() {}
    // Once, when the component or its object is destroyed (only if Awake ran).
    virtual void OnDestroy() {}
    // The object is being shed (Scene::Shed): its OnDisable and OnDestroy come only later, so
    // give up now what outside systems hold of this component (a physics registration).
    virtual void OnShed() {}
    // A batch shed calls this a few objects ahead of OnShed: ask for the memory OnShed will
    // touch outside the component (a physics row) without waiting for it.
    virtual void ReadAheadShed() const {}
    // After the object's layer changed.
    virtual void OnLayerChanged() {}
    // The application lost (true) or regained (false) the foreground.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    // The application is about to quit.
    virtual void OnApplicationQuit() {}

    // ---- Waiting routines ---------------------------------------------------------------------
    // Runs `routine` up to its first wait at once. Routines stop when this object is deactivated
    // or destroyed. Starting one on an inactive object logs an error and does nothing.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    // ---- Timed invocations --------------------------------------------------------------------
    // Calls `method` on this component `delay` seconds of game time from now (at phase 6 of the
    // first frame whose time reaches it). `name` identifies it for CancelInvoke and the log.
    template <class T>
    void Invoke(std::string_view name, void (T::*method)(), float delay) {
        T* self = static_cast<T*>(this);
        ScheduleInvoke(
            name, [self, method] { (self->*method)(); }, delay, -1.0f);
    }
    // Calls `method` after `delay`, then every `rate` seconds.
    template <class T>
    void InvokeRepeating(std::string_view name, void (T::*method)(), float delay, float rate) {
        T* self = static_cast<T*>(this);
        ScheduleInvoke(
            name, [self, method] { (self->*method)(); }, delay, rate);
    }
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // True once the component (or its object) has been removed from the scene.
    bool IsDestroyedNow() const { return !IsAlive(); }
    // False when its type leaves OnTriggerEnter as it is here: contacts need not call it.
    bool receivesTriggers() const { return _hookMask & kHookTriggerEnter; }

    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class Scene;

    // Kept to 32 bytes with the base, so that walks over thousands of components stay in cache.
    GameObject* _gameObject = nullptr;
    // Place in the scene's Update list (kNotListed when absent); the fixed and late lists are
    // short and searched instead.
    uint32_t _updateIndex : 24 = kNotListed;
    uint32_t _hookMask : 5 = 0;
    uint32_t _enabled : 1 = 1;
    uint32_t _awoken : 1 = 0;
    uint32_t _started : 1 = 0;
    uint32_t _startQueued : 1 = 0;
    uint32_t _enabledState : 1 = 0;  // OnEnable delivered and OnDisable not yet
    uint32_t _inFixedList : 1 = 0;
    uint32_t _inLateList : 1 = 0;
    static constexpr uint32_t kNotListed = (1u << 24) - 1;

    void ScheduleInvoke(std::string_view name, SmallFunction<void(), 32> call, float delay,
                        float rate);
    // Delivers OnEnable/OnDisable to match enabled && activeInHierarchy.
    void RefreshEnabledState();
    // False for a type with no Start and no per-frame hook (a hair segment's parts): starting it
    // would do nothing, so it counts as started at once instead of waiting in the start queue.
    bool waitsToStart() const {
        return _hookMask & (kHookStart | kHookFixedUpdate | kHookUpdate | kHookLateUpdate);
    }
};

// The size the per-frame walks are laid out for (see the fields above).
static_assert(sizeof(Component) <= 32, "a component's base fits 32 bytes");

// Invoke with the method's own name: TA_INVOKE(DieEnd, 1.0f) inside a Character method.
#define TA_INVOKE(Method, delay) \
    Invoke(#Method, &std::remove_cvref_t<decltype(*this)>::Method, (delay))

// Works out at compile time which per-frame hooks T overrides.
template <class T>
constexpr unsigned HookMaskOf() {
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        mask |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        mask |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
        mask |= kHookTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>)
        mask |= kHookStart;
    return mask;
}

}  // namespace engine

// Components are always used with their objects.
#include "engine/core/game_object.h"
