/*
 * Builds tweens out of two closures: a starter that reads the start value, and the applier it
 * returns, which writes the value for each eased progress. Start wraps the starter in a
 * PropertyTween and gives it to the current engine's TweenManager; transform tweens go through
 * StartOn, which also links them to their object. The starter waits for the first step past the
 * delay, so a tween set up early still begins from wherever its value is by then. Shakes differ in
 * drawing their random path at the call. Apart from the shake's, the appliers leave progress
 * unclamped, so back curves can pass the target.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_core.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

// Looked up on every call, so a tween joins the engine that is current when it is made.
TweenManager& Manager() {
    return Engine::Current().tweens();
}

// Ownership of the tween passes to the manager and the caller keeps only a handle. With a null
// target the tween is linked to nothing, and no object's destruction will stop it.
TweenHandle Start(float duration, PropertyTween::Starter starter, const Object* target) {
    auto tween = std::make_unique<PropertyTween>(duration, std::move(starter));
    if (target)
        tween->SetTarget(*target);
    return Manager().Add(std::move(tween));
}

// Transform tweens reach the transform through its object each step, since the object may swap
// its transform for a derived kind while the tween runs.
template <class F>
TweenHandle StartOn(Transform& t, float duration, F starter) {
    // The closures hold this raw pointer. That works because the same object is passed as the
    // target: TweenCore::Reach checks the target before the starter or the applier is called, so
    // neither follows the pointer once the object is gone.
    GameObject* go = &t.gameObject();
    return Start(
        duration, [go, starter = std::move(starter)]() mutable { return starter(*go); }, go);
}

// Spherical interpolation the shortest way round, not clamped, so that back curves overshoot.
Quaternion SlerpUnclamped(const Quaternion& from, Quaternion to, float t) {
    // For unit quaternions this is the cosine of half the angle between the two rotations.
    float cosTheta = glm::dot(from, to);
    // q and -q are the same rotation, so flipping one picks the shorter arc. A dot of -0.5 would
    // sweep 120 degrees of theta; flipped to 0.5 it sweeps 60.
    if (cosTheta < 0.0f) {
        to = -to;
        cosTheta = -cosTheta;
    }
    // Below about 1.8 degrees of theta its sine nears zero and the division further down loses
    // precision, so a normalized straight blend stands in for the arc.
    if (cosTheta > 0.9995f)
        return glm::normalize(from + (to - from) * t);
    const float theta = std::acos(std::min(cosTheta, 1.0f));
    const float sinTheta = std::sin(theta);
    // With t above 1 the first weight turns negative and the rotation carries on past `to`. At
    // theta = 60 degrees and t = 0.5 both weights are about 0.577.
    return glm::normalize(from * (std::sin((1.0f - t) * theta) / sinTheta) +
                          to * (std::sin(t * theta) / sinTheta));
}

// Tweens one coordinate, with axis 0, 1 or 2 for x, y or z. Only that coordinate's start is
// remembered, so tweens on different axes of one object can run together.
TweenHandle MoveAxis(Transform& t, Space space, int axis, float to, float duration) {
    return StartOn(t, duration, [space, axis, to](GameObject& go) -> PropertyTween::Applier {
        const Transform& tr = go.transform();
        const float from = (space == Space::World ? tr.position() : tr.localPosition())[axis];
        return [&go, space, axis, from, to](float e) {
            Transform& tr = go.transform();
            // Read afresh at each step so that the other two axes keep whatever was written to
            // them since the last one.
            Vector3 p = space == Space::World ? tr.position() : tr.localPosition();
            p[axis] = from + (to - from) * e;
            if (space == Space::World)
                tr.SetPosition(p);
            else
                tr.SetLocalPosition(p);
        };
    });
}

// Both ends are fixed once the starter has run, and each step computes the rotation from them
// instead of adding to the current one. Rounding therefore does not build up, but other changes to
// the rotation are overwritten.
TweenHandle RotateIn(Transform& t, Space space, const Quaternion& to, float duration) {
    return StartOn(t, duration, [space, to](GameObject& go) -> PropertyTween::Applier {
        const Transform& tr = go.transform();
        const Quaternion from = space == Space::World ? tr.rotation() : tr.localRotation();
        return [&go, space, from, to](float e) {
            const Quaternion q = SlerpUnclamped(from, to, e);
            if (space == Space::World)
                go.transform().SetRotation(q);
            else
                go.transform().SetLocalRotation(q);
        };
    });
}

// A uniform height z with a uniform angle round the axis spreads directions evenly over the
// sphere, without crowding at the poles. For z = 0.6 the circle's radius is 0.8.
Vector3 RandomDirection() {
    const float z = Random::Range(-1.0f, 1.0f);
    const float phi = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    // Rounding could take 1 - z * z just below zero near a pole, and the square root would then be
    // NaN.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

// The offsets a shake passes through, evenly spaced in time, from rest back to rest.
std::vector<Vector3> ShakePath(float duration, const Vector3& strength, int vibrato,
                               float randomness, bool fadeOut) {
    // At least two segments, so that one offset lies between the two resting ends. A vibrato of 10
    // over 0.5 s gives 5 segments and 6 points; a vibrato of 1 over 0.3 s rounds to 0 and is
    // raised to 2.
    const int segments = std::max(2, static_cast<int>(std::lround(vibrato * duration)));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    // All points start at zero and the loop skips the first and the last, which is what makes the
    // shake begin and end at rest.
    std::vector<Vector3> path(segments + 1, Vectors::zero);
    Vector3 direction = RandomDirection();
    for (int i = 1; i < segments; ++i) {
        if (i > 1) {
            // Swing back the other way, turned by up to `randomness` about a random axis.
            Vector3 axis = glm::cross(direction, RandomDirection());
            // The cross product vanishes when the random direction is nearly parallel to the
            // current one. `up` is tried next, and `right` serves when the direction is itself
            // vertical.
            if (glm::length(axis) < 1e-4f)
                axis = glm::cross(direction, Vectors::up);
            if (glm::length(axis) < 1e-4f)
                axis = Vectors::right;
            // The axis is perpendicular to the direction, so the whole angle counts as deviation
            // from the exact reverse. The order of random draws in this loop is part of what a
            // seed replays.
            const float angle = Random::Range(-randomness, randomness);
            direction = Normalized(AngleAxis(angle, axis) * -direction);
        }
        // With 5 segments the inner offsets are scaled by 0.8, 0.6, 0.4 and 0.2.
        const float envelope = fadeOut ? 1.0f - static_cast<float>(i) / segments : 1.0f;
        path[i] = direction * strength * envelope;
    }
    return path;
}

}  // namespace

// ---- Transforms ---------------------------------------------------------------------------------

TweenHandle Tween::Move(Transform& t, const Vector3& to, float duration) {
    // The start is read inside the starter, so a move that follows another in a sequence sets off
    // from where the first one left the object.
    return StartOn(t, duration, [to](GameObject& go) -> PropertyTween::Applier {
        const Vector3 from = go.transform().position();
        return [&go, from, to](float e) { go.transform().SetPosition(from + (to - from) * e); };
    });
}
TweenHandle Tween::MoveX(Transform& t, float to, float d) {
    return MoveAxis(t, Space::World, 0, to, d);
}
TweenHandle Tween::MoveY(Transform& t, float to, float d) {
    return MoveAxis(t, Space::World, 1, to, d);
}
TweenHandle Tween::MoveZ(Transform& t, float to, float d) {
    return MoveAxis(t, Space::World, 2, to, d);
}

// Writes all three axes from the remembered start, so unlike the one-axis forms it overrides
// anything else that moves the object meanwhile.
TweenHandle Tween::LocalMove(Transform& t, const Vector3& to, float duration) {
    return StartOn(t, duration, [to](GameObject& go) -> PropertyTween::Applier {
        const Vector3 from = go.transform().localPosition();
        return
            [&go, from, to](float e) { go.transform().SetLocalPosition(from + (to - from) * e); };
    });
}
TweenHandle Tween::LocalMoveX(Transform& t, float to, float d) {
    return MoveAxis(t, Space::Self, 0, to, d);
}
TweenHandle Tween::LocalMoveY(Transform& t, float to, float d) {
    return MoveAxis(t, Space::Self, 1, to, d);
}
TweenHandle Tween::LocalMoveZ(Transform& t, float to, float d) {
    return MoveAxis(t, Space::Self, 2, to, d);
}

TweenHandle Tween::Rotate(Transform& t, const Quaternion& to, float duration) {
    return RotateIn(t, Space::World, to, duration);
}
// The angles become a quaternion before the tween starts, so whole turns are lost: from no
// rotation, 270 degrees about one axis turns 90 degrees the other way, and 360 does not turn at
// all.
TweenHandle Tween::Rotate(Transform& t, const Vector3& toEulerDegrees, float duration) {
    return RotateIn(t, Space::World, Euler(toEulerDegrees), duration);
}
TweenHandle Tween::LocalRotate(Transform& t, const Quaternion& to, float duration) {
    return RotateIn(t, Space::Self, to, duration);
}
TweenHandle Tween::LocalRotate(Transform& t, const Vector3& toEulerDegrees, float duration) {
    return RotateIn(t, Space::Self, Euler(toEulerDegrees), duration);
}

TweenHandle Tween::Scale(Transform& t, const Vector3& to, float duration) {
    return StartOn(t, duration, [to](GameObject& go) -> PropertyTween::Applier {
        const Vector3 from = go.transform().localScale();
        return [&go, from, to](float e) { go.transform().SetLocalScale(from + (to - from) * e); };
    });
}
TweenHandle Tween::Scale(Transform& t, float uniform, float duration) {
    return Scale(t, Vector3(uniform), duration);
}

TweenHandle Tween::ShakePosition(Transform& t, float duration, float strength, int vibrato,
                                 float randomness, bool fadeOut) {
    return ShakePosition(t, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

TweenHandle Tween::ShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato,
                                 float randomness, bool fadeOut) {
    // Drawn here and not in the starter, so the random draws follow the order of the calls,
    // whatever the delays. The starter and the applier share the one path.
    auto path = std::make_shared<const std::vector<Vector3>>(
        ShakePath(duration, strength, vibrato, randomness, fadeOut));
    TweenHandle h = StartOn(t, duration, [path](GameObject& go) -> PropertyTween::Applier {
        const Vector3 origin = go.transform().localPosition();
        return [&go, origin, path](float e) {
            const int segments = static_cast<int>(path->size()) - 1;
            // The clamp keeps a back curve, which leaves 0..1, from indexing outside the path.
            const float at = std::clamp(e, 0.0f, 1.0f) * segments;
            // At e = 1 `at` equals `segments`; the cap keeps i + 1 on the last point, and the
            // blend factor of 1 then gives its zero offset. With 5 segments, e = 0.5 gives at =
            // 2.5, halfway between points 2 and 3.
            const int i = std::min(static_cast<int>(at), segments - 1);
            const Vector3 offset = glm::mix((*path)[i], (*path)[i + 1], at - i);
            go.transform().SetLocalPosition(origin + offset);
        };
    });
    // Applied before the handle is returned, so an ease the caller sets on it afterwards replaces
    // this one.
    return h.SetEase(Ease::Linear);
}

// ---- Values -------------------------------------------------------------------------------------

TweenHandle Tween::To(const Object* target, std::function<float()> getter,
                      std::function<void(float)> setter, float to, float duration) {
    // The starter is mutable because it moves the setter on into the applier, which leaves it good
    // for one call only. PropertyTween::Goto guarantees that with its _begun flag.
    return Start(
        duration,
        [getter = std::move(getter), setter = std::move(setter),
         to]() mutable -> PropertyTween::Applier {
            const float from = getter();
            return
                [setter = std::move(setter), from, to](float e) { setter(from + (to - from) * e); };
        },
        target);
}

TweenHandle Tween::To(const Object* target, std::function<Vector3()> getter,
                      std::function<void(const Vector3&)> setter, const Vector3& to,
                      float duration) {
    return Start(
        duration,
        [getter = std::move(getter), setter = std::move(setter),
         to]() mutable -> PropertyTween::Applier {
            const Vector3 from = getter();
            return
                [setter = std::move(setter), from, to](float e) { setter(from + (to - from) * e); };
        },
        target);
}

TweenHandle Tween::To(const Object* target, std::function<int()> getter,
                      std::function<void(int)> setter, int to, float duration) {
    return Start(
        duration,
        [getter = std::move(getter), setter = std::move(setter),
         to]() mutable -> PropertyTween::Applier {
            const int from = getter();
            return [setter = std::move(setter), from, to](float e) {
                // Double keeps large integers exact and to - from clear of int overflow. Counting
                // from 0 to 10, e = 0.26 gives 2.6, which is passed on as 3.
                const double v = from + (static_cast<double>(to) - from) * e;
                setter(static_cast<int>(std::lround(v)));
            };
        },
        target);
}

// The getter just returns `from`, so the count ignores whatever value is currently shown.
TweenHandle Tween::Count(const Object* target, int from, int to, float duration,
                         std::function<void(int)> setter) {
    return To(
        target, [from] { return from; }, std::move(setter), to, duration);
}

TweenHandle Tween::Color(const Object* target, std::function<engine::Color()> getter,
                         std::function<void(const engine::Color&)> setter, const engine::Color& to,
                         float duration) {
    return Start(
        duration,
        [getter = std::move(getter), setter = std::move(setter),
         to]() mutable -> PropertyTween::Applier {
            const engine::Color from = getter();
            return
                [setter = std::move(setter), from, to](float e) { setter(from + (to - from) * e); };
        },
        target);
}

// Unlike the other value tweens, this one moves the getter into the applier too, so the getter
// must stay callable for the tween's whole run.
TweenHandle Tween::Fade(const Object* target, std::function<engine::Color()> getter,
                        std::function<void(const engine::Color&)> setter, float toAlpha,
                        float duration) {
    return Start(
        duration,
        [getter = std::move(getter), setter = std::move(setter),
         toAlpha]() mutable -> PropertyTween::Applier {
            const float from = getter().a;
            // The colour is read again at each step so that only the alpha is the tween's.
            return
                [getter = std::move(getter), setter = std::move(setter), from, toAlpha](float e) {
                    engine::Color c = getter();
                    c.a = from + (toAlpha - from) * e;
                    setter(c);
                };
        },
        target);
}

TweenHandle Tween::Fade(const Object* target, std::function<float()> getter,
                        std::function<void(float)> setter, float toAlpha, float duration) {
    return To(target, std::move(getter), std::move(setter), toAlpha, duration);
}

// With no starter there is no applier, so Goto only keeps time and fires the callbacks. With no
// target either, the timer outlives any object its callback uses unless it is killed.
TweenHandle Tween::Delay(float seconds, std::function<void()> onComplete) {
    return Start(seconds, nullptr, nullptr).SetEase(Ease::Linear).OnComplete(std::move(onComplete));
}

// ---- Sequences and bulk control -----------------------------------------------------------------

Sequence Tween::NewSequence() {
    // The core is handed to the manager while still empty, before any child is inserted.
    return Sequence(Manager().Add(std::make_unique<SequenceCore>()));
}

int Tween::KillAll(const Object& target, bool complete) {
    return Manager().KillAll(&target, complete);
}

// Transform tweens carry the game object as their target, so the search is made by that object. It
// also ends value tweens that were linked to the object directly.
int Tween::KillAll(const Transform& target, bool complete) {
    return KillAll(static_cast<const Object&>(target.gameObject()), complete);
}

int Tween::ActiveCount() {
    return Manager().activeCount();
}

}  // namespace engine
