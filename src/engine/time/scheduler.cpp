/*
 * Keeps two lists, suspended coroutines and timed calls, and advances them from RunFrame and
 * RunEndOfFrame. A co_await records its kind of wait in the promise; each pass tests that record
 * and resumes the routines that are due. Running code may start or stop others while a list is
 * being walked, so stopping marks entries and Compact erases them once no routine is running.
 * Timed calls work alike: cancelling marks them, and RunFrame erases them at its end.
 */
#include "engine/time/scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/slab_pool.h"
#include "engine/time/time.h"

namespace engine {

namespace {
// Float game time accumulates rounding; a due time this close counts as reached.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// At game time 10, a wait of 2.5 gives a due time of 12.5; a negative wait counts as zero. Only
// the record is made here: the returned awaitable then suspends the routine.
coro::suspend_always Coroutine::promise_type::await_transform(WaitForSeconds w) {
    wait = WaitKind::Seconds;
    dueTime = Time::timeAsDouble() + std::max(0.0f, w.seconds);
    return {};
}
coro::suspend_always Coroutine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = WaitKind::Realtime;
    dueTime = Time::unscaledTimeAsDouble() + std::max(0.0f, w.seconds);
    return {};
}
coro::suspend_always Coroutine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::NextFrame;
    frame = Time::frameCount();
    return {};
}
coro::suspend_always Coroutine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = WaitKind::EndOfFrame;
    frame = Time::frameCount();
    return {};
}
coro::suspend_always Coroutine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    condition = std::move(w.condition);
    return {};
}

void* Coroutine::promise_type::operator new(std::size_t size) {
    return PoolOf<Coroutine, 64>().Allocate(size);
}

void Coroutine::promise_type::operator delete(void* p, std::size_t size) {
    PoolOf<Coroutine, 64>().Release(p, size);
}

// Both lists get the same room, since at most every invocation is due in one frame.
Scheduler::Scheduler() {
    _invocations.reserve(kReservedInvocations);
    _due.reserve(kReservedInvocations);
}

Scheduler::~Scheduler() {
    Clear();
}

// A running routine may call this, and its own frame cannot be destroyed under it: running entries
// stay, marked stopped, and Resume destroys them once they suspend.
void Scheduler::Clear() {
    for (Routine& r : _routines)
        if (r.handle && !r.running)
            r.handle.destroy();
    std::erase_if(_routines, [](const Routine& r) { return !r.running; });
    for (Routine& r : _routines)
        r.stopped = true;
    _invocations.clear();
}

// Takes over the coroutine's frame and returns the id for Stop, or 0 for an empty coroutine. The
// routine may already have finished on return; stopping its id then does nothing.
uint64_t Scheduler::Start(Component& owner, Coroutine routine) {
    Coroutine::Handle h = routine.Release();
    if (!h)
        return 0;
    const uint64_t id = _nextId++;
    _routines.push_back({id, Ref<Component>(&owner), &owner.gameObject(), h});
    // Runs at once up to its first wait, like any call.
    Resume(_routines.size() - 1);
    Compact();
    return id;
}

// Runs one routine to its next wait or its end. While `running` is set, Stop, Clear and Compact
// leave the entry and its frame in place, which is why the search by id below finds it.
void Scheduler::Resume(size_t index) {
    Routine& r = _routines[index];
    if (r.stopped || !r.handle)
        return;
    Coroutine::Handle h = r.handle;
    const uint64_t id = r.id;
    r.running = true;
    h.promise().wait = WaitKind::None;
    h.resume();
    // The vector may have grown while the routine ran: find the entry again by id.
    auto it = std::find_if(_routines.begin(), _routines.end(),
                           [id](const Routine& x) { return x.id == id; });
    it->running = false;
    // A finished routine stays suspended at its final point, so its frame must be destroyed by
    // hand. One stopped during its own run is destroyed here too, now that it is suspended.
    if (h.done() || it->stopped) {
        h.destroy();
        it->handle = {};
        it->stopped = true;
    }
}

// Marks without erasing, so StopAll and ResumeDue can call it while walking the list.
void Scheduler::Stop(uint64_t id) {
    for (Routine& r : _routines) {
        if (r.id != id)
            continue;
        r.stopped = true;
        if (!r.running && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

void Scheduler::StopAll(const Component& owner) {
    for (Routine& r : _routines)
        if (r.owner.get() == &owner)
            Stop(r.id);
}

// The pointer is only compared, never followed.
void Scheduler::StopAllOnObject(const void* gameObject) {
    for (Routine& r : _routines)
        if (r.object == gameObject)
            Stop(r.id);
}

size_t Scheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(),
                                             [](const Routine& r) { return !r.stopped; }));
}

// Erasing shifts the indexes that a ResumeDue further up the call stack still uses, so a Start
// made from inside a routine erases nothing and leaves it to the outer pass.
void Scheduler::Compact() {
    if (std::any_of(_routines.begin(), _routines.end(), [](const Routine& r) { return r.running; }))
        return;
    std::erase_if(_routines, [](const Routine& r) { return r.stopped; });
}

template <class Due>
void Scheduler::ResumeDue(Due due) {
    // Routines started during this pass wait for the next one.
    const size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i) {
        Routine& r = _routines[i];
        if (r.stopped || !r.handle)
            continue;
        // Tested before `due`, so a WaitUntil condition is not called once its owner is gone.
        if (!r.owner) {
            Stop(r.id);
            continue;
        }
        if (due(r.handle.promise()))
            Resume(i);
    }
    Compact();
}

void Scheduler::RunFrame() {
    const int frame = Time::frameCount();
    const double now = Time::timeAsDouble();
    const double realNow = Time::unscaledTimeAsDouble();
    ResumeDue([&](const Coroutine::promise_type& p) {
        switch (p.wait) {
            case WaitKind::Seconds:
                return now + kTimeEpsilon >= p.dueTime;
            case WaitKind::Realtime:
                return realNow + kTimeEpsilon >= p.dueTime;
            case WaitKind::NextFrame:
                // A wait asked for in frame 7 ends in frame 8, not later in frame 7.
                return frame > p.frame;
            case WaitKind::Until:
                // An empty condition counts as met.
                return !p.condition || p.condition();
            case WaitKind::EndOfFrame:
            case WaitKind::None:
                return false;
        }
        return false;
    });

    // Timed invocations in due order; ones scheduled by these calls wait for a later frame
    // unless already due.
    // Ids grow in the order invocations were made, which is also the list's order: sorting by
    // due time and then id keeps equal times in list order, in place.
    std::vector<std::pair<double, uint64_t>>& due = _due;
    due.clear();
    // Collected once before any call, so an invocation runs at most once per frame however late it
    // is.
    for (const Invocation& inv : _invocations)
        if (!inv.cancelled && now + kTimeEpsilon >= inv.due)
            due.push_back({inv.due, inv.id});
    std::sort(due.begin(), due.end());
    for (const auto& entry : due) {
        const uint64_t id = entry.second;
        auto it = std::find_if(_invocations.begin(), _invocations.end(),
                               [id](const Invocation& x) { return x.id == id; });
        if (it == _invocations.end() || it->cancelled)
            continue;
        if (!it->owner) {
            it->cancelled = true;
            continue;
        }
        // Out of the list first: the call may add invocations and move the list. A repeating
        // one's call goes back to its entry afterwards, unless the call cancelled it.
        InvokeCall call = std::move(it->call);
        const bool repeats = it->rate > 0.0f;
        // Steps from the due time, not from now, so lateness does not add up: due 1.0 with rate
        // 0.5, run at 1.2, is next due at 1.5.
        if (repeats)
            it->due += it->rate;
        else
            it->cancelled = true;
        call();
        if (repeats) {
            it = std::find_if(_invocations.begin(), _invocations.end(),
                              [id](const Invocation& x) { return x.id == id; });
            if (it != _invocations.end() && !it->cancelled)
                it->call = std::move(call);
        }
    }
    std::erase_if(_invocations, [](const Invocation& inv) { return inv.cancelled; });
}

// The frame test lets a wait asked for earlier in this same frame end now; one asked for during
// this pass waits for the next, as each routine is resumed at most once per pass.
void Scheduler::RunEndOfFrame() {
    const int frame = Time::frameCount();
    ResumeDue([frame](const Coroutine::promise_type& p) {
        return p.wait == WaitKind::EndOfFrame && p.frame <= frame;
    });
}

void Scheduler::Invoke(Component& owner, std::string_view name, InvokeCall call, float delay,
                       float rate) {
    // Written as a negation so that NaN becomes zero as well as negative delays.
    if (!(delay >= 0.0f))
        delay = 0.0f;
    _invocations.push_back({_nextId++, Ref<Component>(&owner), std::string(name), std::move(call),
                            Time::timeAsDouble() + delay, rate});
}

// An empty name matches every invocation of the owner. Marking also stops a repeating call that
// cancels itself, since RunFrame then does not put its call back.
void Scheduler::CancelInvoke(const Component& owner, std::string_view name) {
    for (Invocation& inv : _invocations)
        if (inv.owner.get() == &owner && (name.empty() || inv.name == name))
            inv.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(_invocations.begin(), _invocations.end(), [&](const Invocation& inv) {
        return !inv.cancelled && inv.owner.get() == &owner && (name.empty() || inv.name == name);
    });
}

}  // namespace engine
