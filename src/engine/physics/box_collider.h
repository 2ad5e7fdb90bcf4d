// A box collider: a centre and a full size along the object's axes, scaled and turned with it.
// Negative or NaN size components are clamped to 0 (one log line); a zero size gives a flat box.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(physics::ShapeKind::Box) {}

    const Vector3& size() const { return _local.size; }
    void SetSize(const Vector3& size);
};

}  // namespace engine
