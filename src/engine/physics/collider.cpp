/*
 * Keeps a collider's local shape and its membership in the physics world. The setters check a
 * value, store it in the local shape and then call Changed, which passes the news on only while
 * the collider holds a slot. Enabling registers it; disabling, shedding and destruction take it
 * out, each guarded by the same world and slot test, so a collider the world has already let go of
 * calls nothing. PlaceShape turns the local shape and a transform into world space.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
namespace {

// Starts at 1 because 0 is kNoId, the mark of an id not yet taken.
uint64_t g_nextColliderId = 1;

Vector3 Axis(int i) {
    Vector3 a(0.0f);
    a[i] = 1.0f;
    return a;
}

}  // namespace

// Sizes use the absolute scale, so a mirrored object keeps positive extents. For a capsule with
// radius 0.5, height 2 and axis y under scale (1, 3, 2), the larger cross scale is 2, so r is 1
// and half is 2 * 3 * 0.5 - 1 = 2: the cap centres lie 2 either side of c.
physics::WorldShape PlaceShape(const LocalShape& s, const Vector3& position,
                               const Quaternion& rotation, const Vector3& scale) {
    const Vector3 as = glm::abs(scale);
    // The offset takes the signed scale, so a negative axis mirrors the centre, and it is scaled
    // before it is rotated.
    const Vector3 c =
        s.center == Vector3(0.0f) ? position : position + rotation * (s.center * scale);
    switch (s.kind) {
        case physics::ShapeKind::Sphere:
            return physics::WorldShape::Sphere(c, s.radius * std::max({as.x, as.y, as.z}));
        case physics::ShapeKind::Box:
            return physics::WorldShape::Box(c, s.size * as * 0.5f, rotation);
        case physics::ShapeKind::Capsule: {
            const int d = s.direction;
            const float across = std::max(as[(d + 1) % 3], as[(d + 2) % 3]);
            const float r = s.radius * across;
            // Without the clamp, a height below twice the radius would give a negative half; at 0
            // both cap centres coincide.
            const float half = std::max(0.0f, s.height * as[d] * 0.5f - r);
            const Vector3 axis = rotation * (Axis(d) * half);
            return physics::WorldShape::Capsule(c - axis, c + axis, r);
        }
    }
    return {};
}

// A collider built for a template's stock takes its id when it first registers, which is where
// a new copy made at that moment would take it: stocking ahead moves no id.
Collider::Collider(physics::ShapeKind kind)
    : _id(Scene::buildingStock() ? kNoId : g_nextColliderId++) {
    _local.kind = kind;
}

// The world's table holds a raw pointer to the collider, so one destroyed while registered must
// leave it here.
Collider::~Collider() {
    if (_world && _slot != physics::kNoSlot)
        _world->Unregister(*this, false);
}

// Refused while registered because the table has its own column of ids, which would then disagree
// with this one.
void Collider::TakeNewId() {
    if (_slot == physics::kNoSlot)
        _id = g_nextColliderId++;
}

void Collider::OnEnable() {
    PhysicsWorld* world = gameObject().scene().engine().GetSystem<PhysicsWorld>();
    if (!world) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            Log::Error(
                "collider on '{}' found no PhysicsWorld: add one with "
                "engine.AddSystem<PhysicsWorld>() before creating colliders",
                gameObject().name());
        }
        return;
    }
    // Must come before Register, so that the world meets the collider with its final id; later
    // enables keep that id.
    if (_id == kNoId)
        _id = g_nextColliderId++;
    world->Register(*this);
}

void Collider::OnDisable() {
    if (_world && _slot != physics::kNoSlot)
        _world->Unregister(*this);
}

void Collider::OnShed() {
    if (_world && _slot != physics::kNoSlot)
        _world->UnregisterShed(*this);
}

void Collider::ReadAheadShed() const {
    if (_world && _slot != physics::kNoSlot)
        _world->ReadAheadCollider(_slot);
}

void Collider::OnLayerChanged() {
    if (_world && _slot != physics::kNoSlot)
        _world->ColliderLayerChanged(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == _isTrigger)
        return;
    _isTrigger = trigger;
    Changed();
}

void Collider::SetCenter(const Vector3& center) {
    // One non-finite component rejects the whole centre: the old one stays and the world is not
    // told.
    if (!(std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(center.z))) {
        ReportBadSize("centre", center.x + center.y + center.z);
        return;
    }
    _local.center = center;
    Changed();
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

physics::WorldShape Collider::worldShape() const {
    const Transform& t = transform();
    return PlaceShape(_local, t.position(), t.rotation(), t.lossyScale());
}

void Collider::Changed() {
    if (_world && _slot != physics::kNoSlot)
        _world->ColliderChanged(*this);
}

void Collider::ReportBadSize(const char* what, float value) {
    // Once per run: a bad template would otherwise log once for every copy.
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    Log::Warning(
        "collider on '{}': {} {} is not usable; clamped to 0 (further ones are not logged)",
        gameObject().name(), what, value);
}

namespace {

// Only ever sets the flag and never clears it, so several calls can share one; NaN and infinity
// fail the finite test.
float CleanSize(float v, bool& bad) {
    if (std::isfinite(v) && v >= 0.0f)
        return v;
    bad = true;
    return 0.0f;
}

}  // namespace

void SphereCollider::SetRadius(float radius) {
    bool bad = false;
    _local.radius = CleanSize(radius, bad);
    if (bad)
        ReportBadSize("radius", radius);
    Changed();
}

// Each component is cleaned alone: (2, -1, 3) is stored as (2, 0, 3), and the smallest, -1, is
// logged.
void BoxCollider::SetSize(const Vector3& size) {
    bool bad = false;
    _local.size = Vector3(CleanSize(size.x, bad), CleanSize(size.y, bad), CleanSize(size.z, bad));
    if (bad)
        ReportBadSize("size", std::min({size.x, size.y, size.z}));
    Changed();
}

void CapsuleCollider::SetRadius(float radius) {
    bool bad = false;
    _local.radius = CleanSize(radius, bad);
    if (bad)
        ReportBadSize("radius", radius);
    Changed();
}

void CapsuleCollider::SetHeight(float height) {
    bool bad = false;
    _local.height = CleanSize(height, bad);
    if (bad)
        ReportBadSize("height", height);
    Changed();
}

// PlaceShape indexes the scale with this value, so it must stay within 0..2; a bad axis leaves the
// old one in place.
void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        ReportBadSize("axis", static_cast<float>(axis));
        return;
    }
    _local.direction = axis;
    Changed();
}

}  // namespace engine
