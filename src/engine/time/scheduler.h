// Runs the waiting routines and timed invocations of every component, in phases 5 and 9 of the
// frame. Entries whose owner is gone are dropped without running. Owned by the Engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/small_function.h"
#include "engine/time/coroutine.h"

namespace engine {

class Component;

// A timed invocation's call: a member call on its component (the object and the member pointer)
// fits in place, so scheduling one takes no fresh memory.
using InvokeCall = SmallFunction<void(), 32>;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Coroutines.
    uint64_t Start(Component& owner, Coroutine routine);
    void Stop(uint64_t id);
    void StopAll(const Component& owner);
    // Stops the routines of every component on `go`'s object (deactivation, destruction).
    void StopAllOnObject(const void* gameObject);
    size_t runningCount() const;

    // Timed invocations.
    // Calls `call` after `delay` seconds of game time, then every `rate` seconds if rate > 0.
    void Invoke(Component& owner, std::string_view name, InvokeCall call, float delay, float rate);
    void CancelInvoke(const Component& owner, std::string_view name);  // empty name: all
    bool IsInvoking(const Component& owner, std::string_view name) const;

    // Phase 6: routines waiting for time, a frame or a condition; then due invocations.
    void RunFrame();
    // Phase 10: routines waiting for the end of the frame.
    void RunEndOfFrame();
    void Clear();

private:
    struct Routine {
        uint64_t id;
        Ref<Component> owner;
        const void* object;
        Coroutine::Handle handle;
        bool stopped = false;
        bool running = false;
    };
    struct Invocation {
        uint64_t id;
        Ref<Component> owner;
        std::string name;
        InvokeCall call;
        double due;
        float rate;  // <= 0: once
        bool cancelled = false;
    };
    std::vector<Routine> _routines;
    std::vector<Invocation> _invocations;
    // RunFrame's due invocations (due time, id), kept for its memory.
    std::vector<std::pair<double, uint64_t>> _due;
    // Room for this many invocations at once before either list grows.
    static constexpr size_t kReservedInvocations = 256;
    uint64_t _nextId = 1;

    // Resumes routine `index` once; false when it has finished or was stopped.
    void Resume(size_t index);
    void Compact();
    // Resumes every live routine whose wait `due` says is over.
    template <class Due>
    void ResumeDue(Due due);
};

}  // namespace engine
