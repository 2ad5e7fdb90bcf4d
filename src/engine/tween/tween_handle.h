// A handle to a running tween, and the options set through it (easing, delay, callbacks). Safe to
// keep and call after the tween has finished or its engine is gone: it then reads as inactive and
// every call does nothing. Never owns the tween.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/ease.h"

namespace engine {

class Object;
class TweenCore;
class TweenManager;

class TweenHandle {
public:
    TweenHandle() = default;

    // Easing of the value over time (OutQuad unless set). Ignored on sequences.
    TweenHandle SetEase(Ease ease, float overshoot = kBackOvershoot) const;
    // Seconds before the tween starts; the values it starts from are read when it starts.
    TweenHandle SetDelay(float seconds) const;
    // Runs on unscaled time (ignores the time scale). Only for tweens not nested in a sequence.
    TweenHandle SetUpdate(bool unscaledTime) const;
    // Links the tween to `target`: it stops quietly once the target is destroyed, and
    // Tween::KillAll(target) stops it. Transform tweens are linked to their object already.
    TweenHandle SetTarget(const Object& target) const;
    // Runs once, in the frame the tween reaches its end (also on Kill(true)).
    TweenHandle OnComplete(std::function<void()> callback) const;
    // Runs every frame the tween advances, after the new value is set.
    TweenHandle OnUpdate(std::function<void()> callback) const;

    // Stops the tween where it is; with `complete` it first jumps to its end and runs its
    // completion (a sequence completes its children in order). Safe from any callback.
    void Kill(bool complete = false) const;
    // Running: neither finished nor killed, and not inside a finished sequence.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    // Forgets the tween (which keeps running).
    void Reset() { *this = TweenHandle(); }

protected:
    friend class TweenManager;
    friend class Sequence;

    TweenHandle(std::weak_ptr<const void> managerToken, TweenManager* manager, uint32_t slot,
                uint32_t generation)
        : _managerToken(std::move(managerToken)),
          _manager(manager),
          _slot(slot),
          _generation(generation) {}

    // The tween, or null when it has been freed or its manager is gone.
    TweenCore* Resolve() const;
    TweenManager* manager() const;

private:
    std::weak_ptr<const void> _managerToken;
    TweenManager* _manager = nullptr;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

// A timeline of tweens: Append plays a tween after everything so far, Join plays it with the one
// added last, Insert plays it at a given time. Build it in the frame it is made; it starts playing
// in the next tween step, after its delay.
class Sequence : public TweenHandle {
public:
    Sequence() = default;
    explicit Sequence(const TweenHandle& h) : TweenHandle(h) {}

    Sequence Append(const TweenHandle& tween) const;
    Sequence Join(const TweenHandle& tween) const;
    Sequence Insert(float atSeconds, const TweenHandle& tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> callback) const;
    Sequence InsertCallback(float atSeconds, std::function<void()> callback) const;
    // Seconds of the timeline after the delay.
    float Duration() const;

    TweenHandle SetEase(Ease, float = kBackOvershoot) const = delete;
    Sequence SetDelay(float seconds) const { return Sequence(TweenHandle::SetDelay(seconds)); }
    Sequence SetUpdate(bool unscaledTime) const {
        return Sequence(TweenHandle::SetUpdate(unscaledTime));
    }
    Sequence SetTarget(const Object& target) const {
        return Sequence(TweenHandle::SetTarget(target));
    }
    Sequence OnComplete(std::function<void()> callback) const {
        return Sequence(TweenHandle::OnComplete(std::move(callback)));
    }
    Sequence OnUpdate(std::function<void()> callback) const {
        return Sequence(TweenHandle::OnUpdate(std::move(callback)));
    }

private:
    enum class Place { After, WithLast, At };
    Sequence Put(Place where, double at, const TweenHandle& tween) const;
};

}  // namespace engine
