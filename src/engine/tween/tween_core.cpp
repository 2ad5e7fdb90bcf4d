/*
 * Advances tweens to a given time. Goto first calls Reach, which moves the position forward, drops
 * the tween if its target is gone and holds it back during its delay. A PropertyTween then applies
 * its eased value, while a SequenceCore passes its local time on to its children in start order;
 * both end in CompleteNow. Callbacks may kill the tween that is running them, so its state is
 * checked again after they return.
 */
#include "engine/tween/tween_core.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/core/slab_pool.h"

namespace engine {

// Allocation and release must name the same pool, and the size given back must be the size
// allocated.
void* TweenCore::operator new(std::size_t size) {
    return PoolOf<TweenCore, 64>().Allocate(size);
}

void TweenCore::operator delete(void* p, std::size_t size) {
    PoolOf<TweenCore, 64>().Release(p, size);
}

// ---- TweenCore ----------------------------------------------------------------------------------

void TweenCore::Kill(bool complete) {
    if (_killed)
        return;
    if (complete && !_completed) {
        // Already jumping to the end (a completion callback asked again): let that finish.
        if (_finishing)
            return;
        _finishing = true;
        // Infinity lies past any finite delay and duration. A tween that has not begun still runs
        // its starter here, then goes straight to its end value.
        Goto(std::numeric_limits<double>::infinity(), true);
        _finishing = false;
    }
    _killed = true;
}

// A nested tween also counts as inactive once any sequence above it is done.
bool TweenCore::IsActive() const {
    for (const TweenCore* t = this; t; t = t->_parent)
        if (t->IsDone())
            return false;
    return true;
}

void TweenCore::SetTarget(const Object& target) {
    // Tells a tween that never had a target from one whose target has died; _target tests false in
    // both cases.
    _hasTarget = true;
    _target = Ref<const Object>(&target);
    _targetKey = &target;
}

void TweenCore::AdoptTargetOf(const TweenCore& other) {
    _hasTarget = other._hasTarget;
    _target = other._target;
    _targetKey = other._targetKey;
}

bool TweenCore::CheckTarget() {
    if (_hasTarget && !_target) {
        _killed = true;
        return false;
    }
    return true;
}

void TweenCore::CompleteNow() {
    // Set before the callback, so a Kill(true) from inside it does not run the ending again.
    _completed = true;
    if (onComplete)
        onComplete();
}

bool TweenCore::Reach(double time, bool finishing, double& local) {
    if (IsDone())
        return false;
    // Time never runs backwards: an earlier time leaves the position where it was.
    _position = std::max(_position, time);
    if (!CheckTarget())
        return false;
    local = _position - delay;
    return finishing || !(local + kTweenTimeEpsilon < 0.0);
}

// ---- PropertyTween ------------------------------------------------------------------------------

PropertyTween::PropertyTween(float duration_, Starter starter)
    : duration(duration_ > 0.0f ? duration_ : 0.0f), _starter(std::move(starter)) {}

void PropertyTween::Goto(double time, bool finishing) {
    double local = 0.0;
    if (!Reach(time, finishing, local))
        return;
    if (!_begun) {
        _begun = true;
        if (_starter)
            _applier = _starter();
    }
    // Tested before the division, so a zero duration, which always counts as reached here, never
    // divides.
    const bool reached = finishing || local + kTweenTimeEpsilon >= duration;
    const float t = reached ? 1.0f : static_cast<float>(local / duration);
    if (_applier)
        _applier(EaseValue(ease, t, overshoot));
    if (!finishing && onUpdate) {
        onUpdate();
        if (IsDone())
            return;  // killed or completed from inside the callback
    }
    if (reached)
        CompleteNow();
}

// ---- SequenceCore -------------------------------------------------------------------------------

void SequenceCore::Insert(double time, TweenCore& child) {
    assert(child._parent == nullptr && "a tween can belong to one sequence only");
    assert(&child != this && "a sequence cannot hold itself");
    assert(child._position == 0.0 && "nest a tween before it has run");
    // Walking up the parents catches cycles, which would make Goto and Duration recurse without
    // end.
    for (const TweenCore* p = this; p; p = p->_parent)
        assert(p != &child && "a sequence cannot hold its own ancestor");
    time = std::max(0.0, time);
    child._parent = this;
    // The sequence lives as long as the first target it is given, so a sequence whose objects
    // are destroyed stops quietly with them.
    if (!hasTarget() && child.hasTarget())
        AdoptTargetOf(child);
    // upper_bound places a child after those with the same start, so equal starts run in the order
    // of insertion.
    const auto at = std::upper_bound(_items.begin(), _items.end(), time,
                                     [](double t, const Item& item) { return t < item.start; });
    _items.insert(at, Item{time, &child});
    _children.push_back(&child);
    _lastStart = time;
}

void SequenceCore::AppendInterval(double seconds) {
    // An interval adds no item; it only pushes the end out. After children ending at 2 s, 0.5 s
    // moves it to 2.5.
    const double start = Duration();
    _intervalEnd = start + std::max(0.0, seconds);
    _lastStart = start;
}

double SequenceCore::Duration() const {
    double end = _intervalEnd;
    for (const Item& item : _items)
        end = std::max(end, item.start + item.tween->Span());
    return end;
}

void SequenceCore::Goto(double time, bool finishing) {
    double local = 0.0;
    if (!Reach(time, finishing, local))
        return;
    _begun = true;
    // Index loop: a callback may not add children, but it may kill this sequence.
    for (size_t i = 0; i < _items.size(); ++i) {
        const Item item = _items[i];
        // Items are sorted by start, so no later one is due either.
        if (!finishing && local + kTweenTimeEpsilon < item.start)
            break;
        // A child gets time relative to its own start: at local 1.2, one starting at 1.0 gets 0.2.
        // Children already done return at once from Reach.
        item.tween->Goto(finishing ? item.tween->Span() : local - item.start, finishing);
        if (IsDone())
            return;
    }
    const bool reached = finishing || local + kTweenTimeEpsilon >= Duration();
    if (!finishing && onUpdate) {
        onUpdate();
        if (IsDone())
            return;
    }
    if (reached)
        CompleteNow();
}

}  // namespace engine
