// The tweens game code starts: moves, rotations, scales, value counts, colour and alpha fades,
// shakes and sequences, each returning a handle. Runs on the current Engine's TweenManager.
// A transform tween is linked to its object and stops quietly, without callbacks, once the object
// is destroyed; a value tween given a target object does the same.
#pragma once

#include <functional>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"

namespace engine {

class Object;
class Transform;

class Tween {
public:
    Tween() = delete;

    // ---- Transforms (linked to the transform's object) ----------------------------------------
    // World position.
    static TweenHandle Move(Transform& t, const Vector3& to, float duration);
    static TweenHandle MoveX(Transform& t, float to, float duration);
    static TweenHandle MoveY(Transform& t, float to, float duration);
    static TweenHandle MoveZ(Transform& t, float to, float duration);
    // Local position; the one-axis forms leave the other axes to whoever else moves them.
    static TweenHandle LocalMove(Transform& t, const Vector3& to, float duration);
    static TweenHandle LocalMoveX(Transform& t, float to, float duration);
    static TweenHandle LocalMoveY(Transform& t, float to, float duration);
    static TweenHandle LocalMoveZ(Transform& t, float to, float duration);
    // Rotation, always turning the shortest way between the start and the end rotation.
    static TweenHandle Rotate(Transform& t, const Quaternion& to, float duration);
    static TweenHandle Rotate(Transform& t, const Vector3& toEulerDegrees, float duration);
    static TweenHandle LocalRotate(Transform& t, const Quaternion& to, float duration);
    static TweenHandle LocalRotate(Transform& t, const Vector3& toEulerDegrees, float duration);
    // Local scale.
    static TweenHandle Scale(Transform& t, const Vector3& to, float duration);
    static TweenHandle Scale(Transform& t, float uniform, float duration);
    // Shakes the local position around where it is when the shake starts, and puts it back there
    // at the end. `vibrato` is shakes per second, `randomness` (0..180 degrees) how far each
    // shake may turn away from the reverse of the last one; `fadeOut` shrinks the shakes to
    // nothing. Linear in time unless eased. The shake's path is drawn from the shared random
    // generator when the shake is made, so a seed replays it.
    static TweenHandle ShakePosition(Transform& t, float duration, float strength = 1.0f,
                                     int vibrato = 10, float randomness = 90.0f,
                                     bool fadeOut = true);
    static TweenHandle ShakePosition(Transform& t, float duration, const Vector3& strength,
                                     int vibrato = 10, float randomness = 90.0f,
                                     bool fadeOut = true);

    // ---- Values through a getter and a setter ---------------------------------------------------
    // `target` (may be null) links the tween's life to an object: pass the component whose value
    // the setter writes, so that the setter never runs on a destroyed one. The getter is read
    // once, when the tween starts.
    static TweenHandle To(const Object* target, std::function<float()> getter,
                          std::function<void(float)> setter, float to, float duration);
    static TweenHandle To(const Object* target, std::function<Vector3()> getter,
                          std::function<void(const Vector3&)> setter, const Vector3& to,
                          float duration);
    // Whole numbers, rounded to the nearest at each step (a counting score text).
    static TweenHandle To(const Object* target, std::function<int()> getter,
                          std::function<void(int)> setter, int to, float duration);
    // Counts from `from` to `to`, handing each step's whole number to `setter`.
    static TweenHandle Count(const Object* target, int from, int to, float duration,
                             std::function<void(int)> setter);
    // Colour fades: Color moves every channel, Fade only the alpha.
    static TweenHandle Color(const Object* target, std::function<engine::Color()> getter,
                             std::function<void(const engine::Color&)> setter,
                             const engine::Color& to, float duration);
    static TweenHandle Fade(const Object* target, std::function<engine::Color()> getter,
                            std::function<void(const engine::Color&)> setter, float toAlpha,
                            float duration);
    static TweenHandle Fade(const Object* target, std::function<float()> getter,
                            std::function<void(float)> setter, float toAlpha, float duration);

    // Only waits, then completes: a timer with OnComplete.
    static TweenHandle Delay(float seconds, std::function<void()> onComplete = nullptr);

    // ---- Sequences and bulk control -----------------------------------------------------------
    static Sequence NewSequence();
    // Kills every tween linked to `target` (a transform's tweens are linked to its object);
    // returns how many were running.
    static int KillAll(const Object& target, bool complete = false);
    static int KillAll(const Transform& target, bool complete = false);
    // Running top-level tweens of the current engine.
    static int ActiveCount();
};

}  // namespace engine
