// A capsule collider: a centre, a radius, a height from end to end (caps included) and an axis
// (0 = x, 1 = y, 2 = z). A height below twice the radius gives a sphere; bad values are clamped
// to 0 (one log line).
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(physics::ShapeKind::Capsule) {}

    float radius() const { return _local.radius; }
    void SetRadius(float radius);
    float height() const { return _local.height; }
    void SetHeight(float height);
    int direction() const { return _local.direction; }
    // An axis outside 0..2 is ignored (one log line).
    void SetDirection(int axis);
};

}  // namespace engine
