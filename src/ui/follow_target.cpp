/*
 * Moves the rig once per LateUpdate toward a live target, by one of three moves, then corrects the
 * result with the axis locks and the x range before calling back. lerpTime picks the move:
 * SetTarget zeroes it to start a glide, and passing 1 returns it to -1, which hands over to
 * moveSpeed or the jump.
 */
#include "ui/follow_target.h"

#include <cmath>

#include "engine/time/time.h"
#include "engine/tween/tween.h"

namespace ui {

void FollowTarget::SetTarget(engine::Transform* t) {
    if (lerping)
        lerpTime = 0.0f;
    references.target = t;
}

engine::Transform* FollowTarget::LiveTarget() {
    engine::Transform* t = references.target;
    // The watched reference is retaken only when the pointer changes, so an empty reference beside
    // an unchanged pointer means the object has been destroyed.
    if (t != _seenTarget) {
        _seenTarget = t;
        _seenTargetObject = t ? &t->gameObject() : nullptr;
    }
    if (t && !_seenTargetObject) {
        // Destroyed since we last looked: forget it rather than read freed memory later.
        references.target = nullptr;
        _seenTarget = nullptr;
        return nullptr;
    }
    return t;
}

void FollowTarget::FollowRotation(const engine::Transform& t) {
    const engine::Quaternion wanted = engine::Euler(t.eulerAngles() + references.offsetRotation);
    if (!smoothRotation) {
        transform().SetRotation(wanted);
        return;
    }
    const float a = engine::EulerAngles(wanted).z;
    // Only roll is compared: with a threshold of 10 and a last angle of 30, a roll of 38 leaves
    // the running tween alone, while 41 replaces it.
    if (std::fabs(currentAngle - a) > minSmoothAngle || currentAngle == 0.0f) {
        currentAngle = a;
        rotationSequence.Kill(false);
        rotationSequence =
            engine::Tween::NewSequence().Append(engine::Tween::Rotate(transform(), wanted, 0.5f));
    }
}

void FollowTarget::LateUpdate() {
    engine::Transform* t = LiveTarget();
    if (!t)
        return;

    engine::Transform& self = transform();
    const float x0 = self.position().x;
    const float y0 = self.position().y;
    const engine::Vector3 goal = t->position() + references.offset;
    // The fixed step, not the frame time, so a glide lasts the same number of frames everywhere.
    const float step = engine::Time::fixedDeltaTime();

    if (lerpTime > -1.0f) {
        lerpTime += lerpSpeed * step;
        // Interpolates from the current position, not the starting one, so a lerpTime of 0.5
        // covers half of what remains.
        self.SetPosition(engine::Lerp(self.position(), goal, lerpTime));
        if (lerpTime > 1.0f)
            lerpTime = -1.0f;
    } else if (moveSpeed > -1.0f) {
        self.SetPosition(engine::Lerp(self.position(), goal, moveSpeed * step));
    } else {
        if (followRotation)
            FollowRotation(*t);
        self.SetPosition(goal);
    }

    engine::Vector3 p = self.position();
    if (lockX)
        p.x = x0;
    if (lockY)
        p.y = y0;
    // Runs after the locks, so a locked x outside the range is still pulled to its limit.
    if (useRangeX) {
        if (p.x > rangeX.y)
            p.x = rangeX.y;
        if (p.x < rangeX.x)
            p.x = rangeX.x;
    }
    if (p != self.position())
        self.SetPosition(p);

    if (CameraMovedCallback)
        CameraMovedCallback();
}

}  // namespace ui
