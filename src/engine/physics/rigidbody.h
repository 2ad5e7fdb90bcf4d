// A rigid body simulated by the physics world: mass, gravity, kinematic flag, velocity, linear
// drag, impulses and frozen axes. Its object's transform is where the body is: code that writes
// the transform teleports the body in the next step. Never exposes the simulation library.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/slot.h"

namespace engine {

class PhysicsWorld;

// Axes a body may not move along or turn about.
enum RigidbodyConstraints : uint32_t {
    kConstraintNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class ForceMode {
    Force,           // mass * distance / time^2, spread over the next step
    Acceleration,    // distance / time^2, ignoring mass, over the next step
    Impulse,         // mass * distance / time, at once
    VelocityChange,  // distance / time, ignoring mass, at once
};

class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // Mass in kilograms; values below 1e-7 (and NaN) are clamped to 1e-7, with one log line.
    float mass() const { return _mass; }
    void SetMass(float mass);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool on);
    // A kinematic body is moved only by its transform; forces and velocity do not move it.
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool on);

    // World velocity. A written velocity loses its frozen components; a NaN write is ignored.
    const Vector3& velocity() const { return _velocity; }
    void SetVelocity(const Vector3& v);
    const Vector3& angularVelocity() const { return _angularVelocity; }
    void SetAngularVelocity(const Vector3& w);

    // Linear drag: each step the velocity is scaled by max(0, 1 - drag * dt). Negative and NaN
    // values are clamped to 0.
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);

    uint32_t constraints() const { return _constraints; }
    void SetConstraints(uint32_t constraints);

    // Impulse and VelocityChange act at once on velocity(); Force and Acceleration over the next
    // step. Frozen axes take nothing. A NaN force is ignored.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    // The body's place is its object's: these read and write the transform.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);

    // Where drag alone would bring the body to rest, moving it step by step exactly as the world
    // does (each fixed step of `dt` scales the velocity, then moves the body by it) until a step
    // no longer changes its place. Its own place when it has no drag, or a force is pending.
    Vector3 SlideEnd(float dt) const;

    bool IsSleeping() const { return _sleeping; }
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    // Out of the world at once, as OnDisable takes it out.
    void OnShed() override;
    void ReadAheadShed() const override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
    physics::Slot _slot = physics::kNoSlot;

    float _mass = 1.0f;
    bool _useGravity = true;
    bool _isKinematic = false;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    uint32_t _constraints = kConstraintNone;
    Vector3 _velocity{0.0f};
    Vector3 _angularVelocity{0.0f};
    Vector3 _acceleration{0.0f};  // from Force and Acceleration, used up by the next step
    bool _sleeping = false;

    void ReportBadInput(const char* what);
    // Tells the world that mass, gravity, kinematic flag or constraints changed.
    void Changed();
    Vector3 LinearFactor() const;
};

}  // namespace engine
