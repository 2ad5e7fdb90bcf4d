// A running tween as the manager holds it: a timeline position, callbacks and an optional
// liveness link to the object it animates. Internal to the tween library (game code holds a
// TweenHandle). Never touches its target or runs a callback once the target is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/slab_pool.h"
#include "engine/core/small_function.h"
#include "engine/tween/ease.h"

namespace engine {

class TweenCore {
public:
    TweenCore() = default;
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;
    // Tweens come and go by the dozen in play: they live in a free list, not on the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    // Moves the timeline forward to `time` seconds after the tween was started (its delay
    // included), setting values and running callbacks on the way. With `finishing` it jumps to
    // the end and skips update callbacks. Never moves backwards; does nothing once done.
    virtual void Goto(double time, bool finishing) = 0;
    // Seconds from start to end, the delay included.
    virtual double Span() const = 0;

    // Advances a top-level tween by one frame's time.
    void Advance(float dt) { Goto(_position + dt, false); }
    // Stops the tween; with `complete` it first jumps to its end and runs its completion.
    // Safe from inside any callback, its own included.
    void Kill(bool complete);
    bool IsDone() const { return _killed || _completed; }
    // Not done, and neither is any sequence it belongs to.
    bool IsActive() const;

    // Links the tween's life to `target`: once the target is destroyed the tween stops quietly.
    void SetTarget(const Object& target);
    bool hasTarget() const { return _hasTarget; }
    const void* targetKey() const { return _targetKey; }

    float delay = 0.0f;
    bool unscaled = false;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    TweenCore* parent() const { return _parent; }
    double position() const { return _position; }
    uint32_t slot() const { return _slot; }

protected:
    friend class TweenManager;
    friend class SequenceCore;

    // False (and the tween killed, quietly) when the linked target has been destroyed.
    bool CheckTarget();
    // The start of every Goto: moves the timeline on to `time` and gives the seconds since the
    // delay ended, or false when there is nothing to play (done, target gone, still waiting).
    bool Reach(double time, bool finishing, double& local);
    // Marks the end reached and runs the completion callback.
    void CompleteNow();
    void AdoptTargetOf(const TweenCore& other);

    TweenCore* _parent = nullptr;
    double _position = 0.0;
    uint32_t _slot = 0;
    bool _begun = false;
    bool _completed = false;
    bool _killed = false;
    bool _finishing = false;

private:
    bool _hasTarget = false;
    Ref<const Object> _target;
    const void* _targetKey = nullptr;
};

// A tween of one property: on start it reads where the property is and returns an applier that
// sets it for an eased progress (which the back curves take outside 0..1). Both are held in
// place (the library's own fit), and the starter runs once, so it may move what it holds into
// the applier.
class PropertyTween final : public TweenCore {
public:
    using Applier = SmallFunction<void(float eased), 80>;
    using Starter = SmallFunction<Applier(), 96>;

    PropertyTween(float duration, Starter starter);

    void Goto(double time, bool finishing) override;
    double Span() const override { return static_cast<double>(delay) + duration; }

    float duration;
    Ease ease = Ease::OutQuad;
    float overshoot = kBackOvershoot;

private:
    Starter _starter;
    Applier _applier;
};

// A timeline of nested tweens, each placed at a start time; its own delay comes first.
class SequenceCore final : public TweenCore {
public:
    // Places `child` (a fresh top-level tween) at `time` on this timeline.
    void Insert(double time, TweenCore& child);
    // Extends the timeline by an empty stretch.
    void AppendInterval(double seconds);
    // Seconds of the timeline after the delay: up to the last end of any child or interval.
    double Duration() const;
    // Start time of the child placed last, which Join places its child at.
    double lastStart() const { return _lastStart; }

    void Goto(double time, bool finishing) override;
    double Span() const override { return static_cast<double>(delay) + Duration(); }

    // Pooled, as the sequences themselves are.
    using Children = std::vector<TweenCore*, SlabAllocator<TweenCore*, SequenceCore>>;
    const Children& children() const { return _children; }

private:
    struct Item {
        double start;
        TweenCore* tween;
    };
    std::vector<Item, SlabAllocator<Item, SequenceCore>> _items;  // by start time, then insertion
    Children _children;
    double _lastStart = 0.0;
    double _intervalEnd = 0.0;
};

// Slack for float frame times that add up to a hair under a round duration: thirty frames of
// 1/30 s reach the end of a 1 s tween.
inline constexpr double kTweenTimeEpsilon = 1e-5;

}  // namespace engine
