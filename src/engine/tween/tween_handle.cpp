/*
 * Turns calls on a tween or sequence handle into changes on the live tween, which the manager
 * owns. Each call first looks the tween up by slot and generation, and does nothing when it is
 * gone. The setters are const and return a copy of the handle, because they change the tween and
 * not the handle, so calls can be chained. Sequence calls also need the tween found to be a
 * SequenceCore, and children are placed through Put.
 */
#include "engine/tween/tween_handle.h"

#include <cassert>

#include "engine/core/cached_cast.h"
#include "engine/core/object.h"
#include "engine/tween/tween_core.h"
#include "engine/tween/tween_manager.h"

namespace engine {

TweenManager* TweenHandle::manager() const {
    // The manager drops its token in its destructor, so the raw pointer is given out only while
    // the manager exists.
    return _managerToken.expired() ? nullptr : _manager;
}

TweenCore* TweenHandle::Resolve() const {
    TweenManager* m = manager();
    return m ? m->Find(_slot, _generation) : nullptr;
}

TweenHandle TweenHandle::SetEase(Ease ease, float overshoot) const {
    if (auto* t = CachedCast<PropertyTween>(Resolve())) {
        t->ease = ease;
        t->overshoot = overshoot;
    }
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    // A negative or NaN delay fails the comparison and becomes 0.
    if (TweenCore* t = Resolve())
        t->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool unscaledTime) const {
    if (TweenCore* t = Resolve())
        t->unscaled = unscaledTime;
    return *this;
}

TweenHandle TweenHandle::SetTarget(const Object& target) const {
    if (TweenCore* t = Resolve())
        t->SetTarget(target);
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    if (TweenCore* t = Resolve())
        t->onComplete = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> callback) const {
    if (TweenCore* t = Resolve())
        t->onUpdate = std::move(callback);
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    // Goes through the manager, not the tween's own Kill, so that its busy count holds off freeing
    // while completion callbacks run.
    if (TweenCore* t = Resolve())
        manager()->Kill(*t, complete);
}

bool TweenHandle::IsActive() const {
    // A finished tween can still be found until the manager compacts, so its own state is asked
    // too.
    const TweenCore* t = Resolve();
    return t && t->IsActive();
}

// ---- Sequence -----------------------------------------------------------------------------------

Sequence Sequence::Put(Place where, double at, const TweenHandle& tween) const {
    auto* sequence = dynamic_cast<SequenceCore*>(Resolve());
    TweenCore* child = tween.Resolve();
    if (!sequence || !child)
        return *this;  // finished or empty handles add nothing
    assert(tween.manager() == manager() && "a sequence holds tweens of its own engine");
    switch (where) {
        case Place::After:
            // With children ending at 1 s and 2 s, the new one starts at 2 s, whichever was added
            // last.
            at = sequence->Duration();
            break;
        case Place::WithLast:
            at = sequence->lastStart();
            break;
        case Place::At:
            break;
    }
    sequence->Insert(at, *child);
    return *this;
}

Sequence Sequence::Append(const TweenHandle& tween) const {
    return Put(Place::After, 0.0, tween);
}
Sequence Sequence::Join(const TweenHandle& tween) const {
    return Put(Place::WithLast, 0.0, tween);
}
Sequence Sequence::Insert(float atSeconds, const TweenHandle& tween) const {
    return Put(Place::At, atSeconds, tween);
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (auto* sequence = dynamic_cast<SequenceCore*>(Resolve()))
        sequence->AppendInterval(seconds);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
    TweenManager* m = manager();
    // Checked before Add: an added tween is top-level at once, and would run the callback by
    // itself if no sequence took it in.
    if (!m || !dynamic_cast<SequenceCore*>(Resolve()))
        return *this;
    // A zero-length tween carries the callback as its completion, so on a 1.5 s timeline it sits
    // at 1.5 s and adds no time.
    TweenHandle call = m->Add(std::make_unique<PropertyTween>(0.0f, nullptr));
    call.OnComplete(std::move(callback));
    return Append(call);
}

Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> callback) const {
    TweenManager* m = manager();
    if (!m || !dynamic_cast<SequenceCore*>(Resolve()))
        return *this;
    TweenHandle call = m->Add(std::make_unique<PropertyTween>(0.0f, nullptr));
    call.OnComplete(std::move(callback));
    return Insert(atSeconds, call);
}

float Sequence::Duration() const {
    auto* sequence = dynamic_cast<SequenceCore*>(Resolve());
    return sequence ? static_cast<float>(sequence->Duration()) : 0.0f;
}

}  // namespace engine
