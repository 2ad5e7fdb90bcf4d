// A sphere collider: a centre and a radius, scaled by the largest axis of the object's scale.
// A negative or NaN radius is clamped to 0 (one log line): the sphere then acts as a point.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(physics::ShapeKind::Sphere) {}

    float radius() const { return _local.radius; }
    void SetRadius(float radius);
};

}  // namespace engine
