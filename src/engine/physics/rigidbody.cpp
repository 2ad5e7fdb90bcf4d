/*
 * Keeps the state of one simulated body and filters what callers write before the physics world
 * uses it. Enabling registers the body; disabling, shedding or destroying it takes it out again.
 * Mass, gravity, the kinematic flag, angular drag and constraints are passed on through Changed,
 * while velocities, linear drag and pending acceleration are just stored in the body. The place is
 * not stored here at all but read from and written to the transform.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

Rigidbody::~Rigidbody() {
    if (_world && _slot != physics::kNoSlot)
        _world->UnregisterBody(*this, false);
}

void Rigidbody::OnEnable() {
    // Without a physics world the body stays unregistered: its setters still store values, and the
    // calls guarded by _world are skipped.
    if (PhysicsWorld* world = gameObject().scene().engine().GetSystem<PhysicsWorld>())
        world->RegisterBody(*this);
}

void Rigidbody::OnDisable() {
    if (_world && _slot != physics::kNoSlot)
        _world->UnregisterBody(*this);
}

void Rigidbody::OnShed() {
    // The object's colliders, and those below it, leave in the same shed: none is left whose
    // attachment to change.
    if (_world && _slot != physics::kNoSlot)
        _world->UnregisterBody(*this, false);
}

void Rigidbody::ReadAheadShed() const {
    if (_world && _slot != physics::kNoSlot)
        _world->ReadAheadBody(_slot);
}

void Rigidbody::ReportBadInput(const char* what) {
    // Once per run: code that feeds NaN usually does so every frame.
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    Log::Warning("rigid body on '{}': {} (further bad input is not logged)", gameObject().name(),
                 what);
}

void Rigidbody::Changed() {
    if (_world && _slot != physics::kNoSlot)
        _world->BodyChanged(*this);
}

// Freezing Y alone gives (1, 0, 1), which turns (2, 3, 4) into (2, 0, 4).
Vector3 Rigidbody::LinearFactor() const {
    return Vector3((_constraints & kFreezePositionX) ? 0.0f : 1.0f,
                   (_constraints & kFreezePositionY) ? 0.0f : 1.0f,
                   (_constraints & kFreezePositionZ) ? 0.0f : 1.0f);
}

void Rigidbody::SetMass(float mass) {
    // The negated comparison catches NaN, and infinity also ends at 1e-7. AddForce divides by the
    // mass, so it must never be 0.
    if (!(mass >= 1e-7f) || !std::isfinite(mass)) {
        ReportBadInput("mass must be a positive number; using 1e-7");
        mass = 1e-7f;
    }
    if (mass == _mass)
        return;
    _mass = mass;
    Changed();
}

void Rigidbody::SetUseGravity(bool on) {
    if (on == _useGravity)
        return;
    _useGravity = on;
    Changed();
}

void Rigidbody::SetIsKinematic(bool on) {
    if (on == _isKinematic)
        return;
    _isKinematic = on;
    Changed();
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!Finite(v)) {
        ReportBadInput("velocity is not finite; ignored");
        return;
    }
    _velocity = v * LinearFactor();
    _sleeping = false;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!Finite(w)) {
        ReportBadInput("angular velocity is not finite; ignored");
        return;
    }
    _angularVelocity = w;
    _sleeping = false;
}

void Rigidbody::SetDrag(float drag) {
    if (!(drag >= 0.0f)) {
        ReportBadInput("drag must be 0 or more; using 0");
        drag = 0.0f;
    }
    // An infinite drag times a zero dt would be NaN; 1e9 stays finite and still stops a body
    // within one ordinary step.
    _drag = std::isfinite(drag) ? drag : 1e9f;
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!(drag >= 0.0f)) {
        ReportBadInput("angular drag must be 0 or more; using 0");
        drag = 0.0f;
    }
    if (drag == _angularDrag)
        return;
    _angularDrag = drag;
    Changed();
}

void Rigidbody::SetConstraints(uint32_t constraints) {
    constraints &= kFreezeAll;
    if (constraints == _constraints)
        return;
    _constraints = constraints;
    // Motion along a newly frozen axis is lost for good: unfreezing it later does not bring the
    // speed back.
    _velocity *= LinearFactor();
    Changed();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Finite(force)) {
        ReportBadInput("force is not finite; ignored");
        return;
    }
    const Vector3 f = force * LinearFactor();
    // With mass 2 and a force of (4, 0, 0), Force adds 2 to the pending acceleration and Impulse
    // adds 2 to the velocity; the modes that ignore mass add 4.
    switch (mode) {
        case ForceMode::Force:
            _acceleration += f / _mass;
            break;
        case ForceMode::Acceleration:
            _acceleration += f;
            break;
        case ForceMode::Impulse:
            _velocity += f / _mass;
            break;
        case ForceMode::VelocityChange:
            _velocity += f;
            break;
    }
    _sleeping = false;
}

Vector3 Rigidbody::position() const {
    return transform().position();
}
void Rigidbody::SetPosition(const Vector3& p) {
    transform().SetPosition(p);
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::SetRotation(const Quaternion& q) {
    transform().SetRotation(q);
}

Vector3 Rigidbody::SlideEnd(float dt) const {
    Vector3 p = position();
    const float keep = std::max(0.0f, 1.0f - _drag * dt);
    // A NaN dt makes keep 0, not NaN, so the test on dt is what catches it.
    if (!(keep < 1.0f) || _isKinematic || _acceleration != Vector3(0.0f) || !(dt > 0.0f))
        return p;
    // The same float operations as the step: the place found is the one the slide would reach.
    Vector3 v = _velocity;
    const Vector3 free = LinearFactor();
    // Each step at least scales the speed by `keep`, so the loop ends well before this.
    for (int step = 0; step < 100000; ++step) {
        // Scaling comes before moving: at speed 1 with keep 0.5 and dt 0.1 the moves are 0.05,
        // 0.025 and so on, nearing 0.1 in total. Moving first would near 0.2.
        v *= keep;
        v *= free;
        const Vector3 next = p + v * dt;
        // Once the move is too small for float addition to change the place, later and smaller
        // ones cannot change it either.
        if (next == p)
            break;
        p = next;
    }
    return p;
}

void Rigidbody::WakeUp() {
    _sleeping = false;
}

}  // namespace engine
