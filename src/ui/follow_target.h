// The camera rig: after every frame's updates it moves itself to its target's position plus an
// offset, by a timed glide, a smoothed follow or a jump, with optional axis locks, an x range
// and rotation following. It only moves its own transform.
#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"
#include "match/camera_rig.h"

namespace ui {

class FollowTarget : public match::CameraRig {
public:
    // Called after every move.
    std::function<void()> CameraMovedCallback;

    struct EditorReferences {
        // The transform followed; writing it directly changes the target with no glide.
        engine::Transform* target = nullptr;
        // Added to the target's position.
        engine::Vector3 offset{0.0f};
        // Euler angles in degrees added to the target's Euler angles.
        engine::Vector3 offsetRotation{0.0f};
    };
    EditorReferences references;

    // Speed of a timed glide.
    float lerpSpeed = 1.0f;
    // -1 or less jumps to the goal; above -1 moves moveSpeed x step of the way each frame.
    float moveSpeed = -1.0f;
    // Keep the rig's world x (y) as it was before this frame's move.
    bool lockX = false;
    bool lockY = false;
    // Limits of the rig's world x (minimum, maximum).
    bool useRangeX = false;
    engine::Vector2 rangeX{0.0f, 0.0f};
    // A new target set through SetTarget starts a timed glide.
    bool lerping = false;
    // Also copy the target's rotation (jump mode only).
    bool followRotation = false;
    // Turn toward the target's rotation in a short tween instead of at once.
    bool smoothRotation = false;
    // Degrees of change in the roll angle that start a new smoothing tween.
    float minSmoothAngle = 10.0f;

    engine::Transform* Target() const { return references.target; }
    void SetTarget(engine::Transform* t);
    // Writes the target directly: no glide, whatever `lerping` says.
    void FollowAtOnce(engine::Transform* t) override { references.target = t; }

    void LateUpdate() override;

    // Whether a timed glide is running.
    bool isGliding() const { return lerpTime > -1.0f; }

private:
    float lerpTime = -1.0f;
    float currentAngle = 0.0f;
    engine::Sequence rotationSequence;
    // Tells a destroyed target from a live one: the target's object as last seen.
    const engine::Transform* _seenTarget = nullptr;
    engine::Ref<engine::GameObject> _seenTargetObject;

    // The live target, or null (clearing a target whose object was destroyed).
    engine::Transform* LiveTarget();
    void FollowRotation(const engine::Transform& t);
};

}  // namespace ui
