// Base of the collider shapes: a centre, a trigger flag and the enabled flag of the component; the
// object's layer decides what it meets. Registers with the scene's PhysicsWorld while enabled and
// active; never owns the shape's placement, which always follows the object's transform.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/physics/shapes.h"
#include "engine/physics/slot.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A collider's shape in its own object's frame, before the transform places it.
struct LocalShape {
    physics::ShapeKind kind = physics::ShapeKind::Sphere;
    Vector3 center{0.0f};
    float radius = 0.5f;  // sphere, capsule
    Vector3 size{1.0f};   // box: full size
    float height = 2.0f;  // capsule: end to end, caps included
    int direction = 1;    // capsule axis: 0 = x, 1 = y, 2 = z
};

// Places a local shape with a world position, rotation and scale. Spheres take the largest scale
// axis; capsules the largest of the two across their axis.
physics::WorldShape PlaceShape(const LocalShape& s, const Vector3& position,
                               const Quaternion& rotation, const Vector3& scale);

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    const Vector3& center() const { return _local.center; }
    void SetCenter(const Vector3& center);

    // The rigid body on this object or the nearest ancestor, or null.
    Rigidbody* attachedRigidbody() const;
    // The shape where the transform places it now.
    physics::WorldShape worldShape() const;
    physics::Aabb bounds() const { return worldShape().Bounds(); }
    const LocalShape& localShape() const { return _local; }

    // Unique, increasing in creation order; orders trigger events and query results. A stocked
    // copy's collider counts as created when it first registers.
    uint64_t physicsId() const { return _id; }
    // True while the physics world knows it (enabled, active, and a world exists).
    bool registered() const { return _slot != physics::kNoSlot; }
    // For a collider of a recycled object put back in play: it takes the id a collider made now
    // would take, so it orders among the others as a new one. Ignored while registered.
    void TakeNewId();

    void OnEnable() override;
    void OnDisable() override;
    // Out of the world at once, as OnDisable takes it out.
    void OnShed() override;
    void ReadAheadShed() const override;
    void OnLayerChanged() override;

protected:
    explicit Collider(physics::ShapeKind kind);
    LocalShape _local;
    // Tells the world that the shape or the flags changed.
    void Changed();
    // Logs the first bad size of the run; later ones are clamped silently.
    void ReportBadSize(const char* what, float value);

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
    physics::Slot _slot = physics::kNoSlot;
    // Not yet taken (a stocked copy's collider, until it first registers).
    static constexpr uint64_t kNoId = 0;
    uint64_t _id;
    bool _isTrigger = false;
};

}  // namespace engine
