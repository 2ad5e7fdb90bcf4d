#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/float4.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

using physics::Aabb;
using physics::ShapeKind;
using physics::WorldShape;

enum ReportBits : uint32_t {
    kReportBadPlacement = 1u << 0,
    kReportBadBody = 1u << 1,
    kReportQueryNaN = 1u << 2,
    kReportNegativeRadius = 1u << 3,
    kReportBadDirection = 1u << 4,
    kReportNegativeExtents = 1u << 5,
    kReportNegativeDistance = 1u << 6,
    kReportBadLayer = 1u << 7,
    kReportBadGravity = 1u << 8,
    kReportBadStep = 1u << 9,
};

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// World placement of a transform; roots answer from their local values without a matrix.
inline void Placement(const Transform& t, Vector3& p, Quaternion& q, Vector3& s) {
    if (!t.parent()) {
        p = t.localPosition();
        q = t.localRotation();
        s = t.localScale();
    } else {
        p = t.position();
        q = t.rotation();
        s = t.lossyScale();
    }
}

Vector3 Axis(int i) {
    Vector3 a(0.0f);
    a[i] = 1.0f;
    return a;
}

// A solid collider as one part of its body's Bullet shape.
physics::BodyPart MakePart(const LocalShape& s, const Vector3& scale) {
    physics::BodyPart p;
    p.kind = s.kind;
    const Vector3 as = glm::abs(scale);
    p.offset = s.center * scale;
    switch (s.kind) {
        case ShapeKind::Sphere:
            p.radius = s.radius * std::max({as.x, as.y, as.z});
            break;
        case ShapeKind::Box:
            p.halfExtents = s.size * as * 0.5f;
            break;
        case ShapeKind::Capsule: {
            const int d = s.direction;
            p.radius = s.radius * std::max(as[(d + 1) % 3], as[(d + 2) % 3]);
            p.halfHeight = std::max(0.0f, s.height * as[d] * 0.5f - p.radius);
            // Bullet's capsule lies along y.
            if (d == 0)
                p.rotation = AngleAxis(90.0f, Axis(2));
            if (d == 2)
                p.rotation = AngleAxis(90.0f, Axis(0));
            break;
        }
    }
    return p;
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
    _matrix.fill(0xFFFFFFFFu);
    _bullet = std::make_unique<physics::BulletWorld>(_matrix);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not call back into it.
    for (size_t s = 0; s < _colliders.size(); ++s)
        if (Collider* c = _colliders[s]) {
            c->_world = nullptr;
            c->_slot = -1;
            _transforms[s]->SetObserver(nullptr, 0);
        }
    for (Body& b : _bodies)
        if (b.rb) {
            b.rb->_world = nullptr;
            b.rb->_slot = -1;
        }
}

void PhysicsWorld::ReportOnce(uint32_t bit, const char* message) {
    if (_reported & bit)
        return;
    _reported |= bit;
    Log::Warning("physics: {}", message);
}

// ---- Configuration -------------------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        ReportOnce(kReportBadLayer, "IgnoreLayerCollision needs layers 0..31; call ignored");
        return;
    }
    const auto a = static_cast<size_t>(layerA);
    const auto b = static_cast<size_t>(layerB);
    if (ignore) {
        _matrix[a] &= ~(1u << layerB);
        _matrix[b] &= ~(1u << layerA);
    } else {
        _matrix[a] |= 1u << layerB;
        _matrix[b] |= 1u << layerA;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31)
        return false;
    return ((_matrix[static_cast<size_t>(layerA)] >> layerB) & 1u) == 0;
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    if (!Finite(g)) {
        ReportOnce(kReportBadGravity, "gravity must be finite; kept the old value");
        return;
    }
    _gravity = g;
    _bullet->SetGravity(g);
}

// ---- Colliders -----------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    if (c._slot >= 0)
        return;
    int32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<int32_t>(_colliders.size());
        _colliders.push_back(nullptr);
        _transforms.push_back(nullptr);
        _objects.push_back(nullptr);
        _stamps.push_back(0);
        _ids.push_back(0);
        _flags.push_back(0);
        _owners.push_back(nullptr);
        _local.emplace_back();
        _shapes.emplace_back();
        _statics.push_back(-2);
        _staticStamps.push_back(0);
        _sameNext.push_back(-1);
        _pending.emplace_back(0.0f);
    }
    const auto s = static_cast<size_t>(slot);
    _colliders[s] = &c;
    _transforms[s] = &c.transform();
    _objects[s] = &c.gameObject();
    _ids[s] = c._id;
    _flags[s] = c._isTrigger ? kTrigger : kSolid;
    _local[s] = c._local;
    _statics[s] = -2;
    Rigidbody* attached = c.attachedRigidbody();
    _owners[s] = attached ? static_cast<const void*>(attached) : &c.gameObject();
    c._world = this;
    c._slot = slot;
    ++_colliderCount;

    const int layer = c.gameObject().layer();
    _grid.Insert(static_cast<uint32_t>(slot), layer, Aabb{});
    if (c._isTrigger)
        ++_triggerCount[static_cast<size_t>(layer)];
    Observe(slot);
    UpdateCollider(slot);
    _touched.push_back(slot);
    _flags[s] |= kTouched;
    UpdateSolidRole(slot);
}

void PhysicsWorld::Observe(int32_t slot) {
    Transform& t = *_transforms[static_cast<size_t>(slot)];
    assert(!t.observer() || t.observer() == this);
    if (t.observer() == this) {
        const auto head = static_cast<size_t>(t.observerCookie());
        _sameNext[static_cast<size_t>(slot)] = _sameNext[head];
        _sameNext[head] = slot;
        RefreshLone(static_cast<int32_t>(head));
    } else {
        _sameNext[static_cast<size_t>(slot)] = -1;
        t.SetObserver(this, static_cast<uint32_t>(slot));
        RefreshLone(slot);
    }
}

void PhysicsWorld::RefreshLone(int32_t head) {
    const auto h = static_cast<size_t>(head);
    const LocalShape& local = _local[h];
    const bool lone =
        _sameNext[h] < 0 && local.kind == ShapeKind::Sphere && local.center == Vector3(0.0f);
    if (!lone && (_flags[h] & kLoneSphere))
        _shapes[h] = ShapeOf(h);  // stored again from here on
    _flags[h] = static_cast<uint8_t>(lone ? _flags[h] | kLoneSphere : _flags[h] & ~kLoneSphere);
    if (lone) {
        const Transform& t = *_transforms[h];
        _pending[h] = Vector4(t.position(), 0.0f);
        TakeLoneRadius(t, h);
    }
}

void PhysicsWorld::StopObserving(int32_t slot) {
    const auto s = static_cast<size_t>(slot);
    Transform& t = *_transforms[s];
    const auto head = static_cast<int32_t>(t.observerCookie());
    const int32_t next = _sameNext[s];
    _sameNext[s] = -1;
    if (head != slot) {
        int32_t at = head;
        while (_sameNext[static_cast<size_t>(at)] != slot)
            at = _sameNext[static_cast<size_t>(at)];
        _sameNext[static_cast<size_t>(at)] = next;
        RefreshLone(head);
        return;
    }
    if (next < 0) {
        t.SetObserver(nullptr, 0);
        return;
    }
    t.SetObserver(this, static_cast<uint32_t>(next));
    RefreshLone(next);
    // The chain's new head takes over a pending move.
    if (_flags[s] & kQueued)
        TransformMoved(t, static_cast<uint32_t>(next), true);
}

void PhysicsWorld::Unregister(Collider& c, bool objectAlive) {
    const int32_t slot = c._slot;
    if (slot < 0)
        return;
    const auto s = static_cast<size_t>(slot);
    assert(_colliders[s] == &c);
    if (_flags[s] & kTrigger)
        --_triggerCount[static_cast<size_t>(_grid.LayerOf(s))];
    _grid.Remove(static_cast<uint32_t>(slot));
    StopObserving(slot);
    if ((_flags[s] & kSolid) && objectAlive)
        MarkOwnBodyDirty(s);
    _flags[s] = 0;
    if (_statics[s] != -2) {
        if (_statics[s] >= 0)
            _bullet->Destroy(_statics[s]);
        _statics[s] = -2;
        _solidStatics.erase(std::find(_solidStatics.begin(), _solidStatics.end(), slot));
    }
    _endedIds.push_back(_ids[s]);
    _colliders[s] = nullptr;
    _transforms[s] = nullptr;
    _objects[s] = nullptr;
    _ids[s] = 0;
    _owners[s] = nullptr;
    _freeSlots.push_back(slot);
    c._slot = -1;
    c._world = nullptr;
    --_colliderCount;
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    const auto s = static_cast<size_t>(c._slot);
    const bool wasTrigger = _flags[s] & kTrigger;
    if (wasTrigger != c._isTrigger) {
        auto& count = _triggerCount[static_cast<size_t>(_grid.LayerOf(s))];
        if (c._isTrigger) {
            ++count;
        } else {
            --count;
        }
        _flags[s] = static_cast<uint8_t>((_flags[s] & ~(kTrigger | kSolid)) |
                                         (c._isTrigger ? kTrigger : kSolid));
    }
    const bool shapeChanged =
        _local[s].center != c._local.center || _local[s].radius != c._local.radius ||
        _local[s].size != c._local.size || _local[s].height != c._local.height ||
        _local[s].direction != c._local.direction;
    _local[s] = c._local;
    RefreshLone(static_cast<int32_t>(_transforms[s]->observerCookie()));
    UpdateCollider(c._slot);
    _touched.push_back(c._slot);
    _flags[static_cast<size_t>(c._slot)] |= kTouched;
    if (shapeChanged || wasTrigger != c._isTrigger) {
        // The Bullet side is rebuilt lazily in the next step.
        if (_statics[s] >= 0) {
            _bullet->Destroy(_statics[s]);
            _statics[s] = -1;
        }
        MarkOwnBodyDirty(s);
    }
    UpdateSolidRole(c._slot);
}

void PhysicsWorld::ColliderLayerChanged(Collider& c) {
    const auto s = static_cast<size_t>(c._slot);
    const int layer = _objects[s]->layer();
    if (layer == _grid.LayerOf(static_cast<uint32_t>(s)))
        return;
    if (_flags[s] & kTrigger) {
        --_triggerCount[static_cast<size_t>(_grid.LayerOf(static_cast<uint32_t>(s)))];
        ++_triggerCount[static_cast<size_t>(layer)];
    }
    _grid.SetLayer(static_cast<uint32_t>(s), layer);
    if (_statics[s] >= 0) {
        _bullet->Destroy(_statics[s]);
        _statics[s] = -1;
    }
}

void PhysicsWorld::MarkOwnBodyDirty(size_t slot) {
    if (!_objects[slot])
        return;
    Rigidbody* rb = _objects[slot]->GetComponent<Rigidbody>();
    if (rb && rb->_world == this)
        MarkBodyDirty(_bodies[static_cast<size_t>(rb->_slot)]);
}

void PhysicsWorld::MarkBodyDirty(Body& b) {
    b.dirty = true;
    if (!b.stepped) {
        b.stepped = true;
        _stepped.push_back(b.rb->_slot);
    }
}

void PhysicsWorld::UpdateSolidRole(int32_t slot) {
    const auto s = static_cast<size_t>(slot);
    Rigidbody* own = nullptr;
    if (_objects[s]) {
        own = _objects[s]->GetComponent<Rigidbody>();
        if (own && own->_world != this)
            own = nullptr;
    }
    const bool solid = (_flags[s] & kSolid) != 0;
    const bool wantsStatic = solid && !own;
    if (solid && own)
        MarkBodyDirty(_bodies[static_cast<size_t>(own->_slot)]);
    if (wantsStatic && _statics[s] == -2) {
        _statics[s] = -1;
        _solidStatics.push_back(slot);
    } else if (!wantsStatic && _statics[s] != -2) {
        if (_statics[s] >= 0)
            _bullet->Destroy(_statics[s]);
        _statics[s] = -2;
        _solidStatics.erase(std::find(_solidStatics.begin(), _solidStatics.end(), slot));
    }
}

void PhysicsWorld::RefreshAttachments(GameObject& go) {
    for (Collider* c : go.GetComponentsInChildren<Collider>(true)) {
        if (c->_world != this || c->_slot < 0)
            continue;
        const auto s = static_cast<size_t>(c->_slot);
        Rigidbody* attached = c->attachedRigidbody();
        _owners[s] = attached ? static_cast<const void*>(attached) : &c->gameObject();
        UpdateSolidRole(c->_slot);
    }
}

void PhysicsWorld::UpdateCollider(int32_t slot) {
    const auto s = static_cast<size_t>(slot);
    const Transform& t = *_transforms[s];
    Vector3 p, sc;
    Quaternion q;
    Placement(t, p, q, sc);
    _stamps[s] = t.changeStamp();
    const LocalShape& local = _local[s];
    if (local.kind == ShapeKind::Sphere && local.center == Vector3(0.0f)) {
        const Vector3 as = glm::abs(sc);
        PlaceSphere(s, p, local.radius * std::max(std::max(as.x, as.y), as.z));
        return;
    }
    _shapes[s] = PlaceShape(local, p, q, sc);
    Place(s, _shapes[s].IsFinite(), _shapes[s].Bounds());
}

void PhysicsWorld::PlaceSphere(size_t s, const Vector3& center, float radius, bool store) {
    // Hair segments: the common case, kept in registers.
    if (store) {
        WorldShape& shape = _shapes[s];
        shape.kind = ShapeKind::Sphere;
        shape.center = center;
        shape.radius = radius;
    }
    Place(s, Finite(center) && std::isfinite(radius),
          Aabb{center - Vector3(radius), center + Vector3(radius)});
}

void PhysicsWorld::Place(size_t s, bool finite, const Aabb& bounds) {
    if (finite) {
        _flags[s] &= static_cast<uint8_t>(~kBad);
        _grid.Move(static_cast<uint32_t>(s), bounds);
        return;
    }
    if (!(_flags[s] & kBad)) {
        ReportOnce(kReportBadPlacement,
                   "a collider's placement is not finite; it touches nothing until it is");
    }
    _flags[s] |= kBad;
    const float nan = std::nanf("");
    _grid.Move(static_cast<uint32_t>(s), Aabb{Vector3(nan), Vector3(nan)});
}

void PhysicsWorld::SyncColliders() {
    // Only what moved since the last sync; the transforms told us. Through plain pointers: every
    // store into the flag bytes could alias the vectors themselves and reload them each round.
    uint8_t* flags = _flags.data();
    const Vector4* const pending = _pending.data();
    const int32_t* const moved = _moved.data();
    const size_t count = _moved.size();
    physics::UniformGrid::SphereMoves spheres(_grid);
    for (size_t i = 0; i < count; ++i) {
        const auto h = static_cast<size_t>(moved[i]);
        const uint8_t f = flags[h];
        flags[h] = static_cast<uint8_t>(f & ~kQueued);
        // A hair segment's case in one test: listed, a lone sphere, placed well last time.
        if ((f & (kQueued | kLoneSphere | kBad)) == (kQueued | kLoneSphere) &&
            spheres.Move(static_cast<uint32_t>(h), Load4(&pending[h].x)))
            continue;
        if (!(f & kQueued))
            continue;  // unregistered since it moved (which clears the flags)
        if (f & kLoneSphere) {
            const Vector4& p = pending[h];
            PlaceSphere(h, Vector3(p), p.w, false);
            continue;
        }
        for (int32_t s = static_cast<int32_t>(h); s >= 0; s = _sameNext[static_cast<size_t>(s)])
            UpdateCollider(s);
        flags = _flags.data();
    }
    _moved.clear();
    RefreshTouched();
    _touched.clear();
}

void PhysicsWorld::RefreshTouched() {
    for (int32_t slot : _touched) {
        const auto s = static_cast<size_t>(slot);
        _flags[s] = static_cast<uint8_t>(_flags[s] & ~kTouched);
        if (_colliders[s] && _transforms[s]->changeStamp() != _stamps[s])
            UpdateCollider(slot);
    }
}

void PhysicsWorld::SyncTransforms() {
    SyncColliders();
}

// ---- Bodies --------------------------------------------------------------------------------

void PhysicsWorld::RegisterBody(Rigidbody& rb) {
    if (rb._slot >= 0)
        return;
    int32_t slot;
    if (!_freeBodies.empty()) {
        slot = _freeBodies.back();
        _freeBodies.pop_back();
    } else {
        slot = static_cast<int32_t>(_bodies.size());
        _bodies.emplace_back();
    }
    Body& b = _bodies[static_cast<size_t>(slot)];
    const bool listed = b.stepped;
    b = Body{};
    b.stepped = listed;
    b.rb = &rb;
    b.transform = &rb.transform();
    rb._world = this;
    rb._slot = slot;
    MarkBodyDirty(b);
    ++_bodyCount;
    RefreshAttachments(rb.gameObject());
}

void PhysicsWorld::UnregisterBody(Rigidbody& rb, bool objectAlive) {
    if (rb._slot < 0)
        return;
    Body& b = _bodies[static_cast<size_t>(rb._slot)];
    if (b.handle >= 0)
        _bullet->Destroy(b.handle);
    _freeBodies.push_back(rb._slot);
    const bool listed = b.stepped;  // its entry in _stepped goes at the next step
    b = Body{};
    b.stepped = listed;
    rb._world = nullptr;
    rb._slot = -1;
    --_bodyCount;
    if (objectAlive)
        RefreshAttachments(rb.gameObject());
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    MarkBodyDirty(_bodies[static_cast<size_t>(rb._slot)]);
}

void PhysicsWorld::RebuildBody(Body& b) {
    if (b.handle >= 0) {
        _bullet->Destroy(b.handle);
        b.handle = -1;
    }
    b.dirty = false;
    Rigidbody& rb = *b.rb;
    GameObject& go = rb.gameObject();
    b.layer = go.layer();
    Vector3 p, sc;
    Quaternion q;
    Placement(*b.transform, p, q, sc);
    b.scale = sc;
    physics::BodyDesc desc;
    for (const auto& comp : go.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || c->_world != this || c->_slot < 0 || c->_isTrigger)
            continue;
        desc.parts.push_back(MakePart(c->_local, sc));
    }
    b.solid = !desc.parts.empty();
    if (rb._isKinematic && desc.parts.empty())
        return;  // moved by code, meets no body
    if (!Finite(p) || !Finite(q)) {
        ReportOnce(kReportBadBody, "a rigid body's placement is not finite; it waits until it is");
        b.dirty = true;
        return;
    }
    desc.kind =
        rb._isKinematic ? physics::BodyDesc::Kind::Kinematic : physics::BodyDesc::Kind::Dynamic;
    desc.mass = rb._mass;
    desc.gravity = rb._useGravity;
    desc.layer = b.layer;
    desc.linearFactor = rb.LinearFactor();
    desc.angularFactor = Vector3((rb._constraints & kFreezeRotationX) ? 0.0f : 1.0f,
                                 (rb._constraints & kFreezeRotationY) ? 0.0f : 1.0f,
                                 (rb._constraints & kFreezeRotationZ) ? 0.0f : 1.0f);
    desc.angularDamping = std::clamp(rb._angularDrag * 0.02f, 0.0f, 1.0f);
    b.handle = _bullet->Create(desc, p, q);
    _bullet->SetVelocity(b.handle, rb._velocity, rb._angularVelocity);
    b.stamp = b.transform->changeStamp();
}

void PhysicsWorld::SyncBodies(float dt) {
    // Bodies that left, or need no Bullet body, drop out of the list here.
    std::erase_if(_stepped, [this](int32_t index) {
        Body& b = _bodies[static_cast<size_t>(index)];
        if (b.rb && (b.dirty || b.handle >= 0))
            return false;
        b.stepped = false;
        return true;
    });
    for (size_t k = 0; k < _stepped.size(); ++k) {
        Body& b = _bodies[static_cast<size_t>(_stepped[k])];
        Rigidbody& rb = *b.rb;
        if (!b.dirty && rb.gameObject().layer() != b.layer)
            b.dirty = true;
        const bool moved = b.transform->changeStamp() != b.stamp;
        Vector3 p, sc;
        Quaternion q;
        if (moved || b.dirty) {
            Placement(*b.transform, p, q, sc);
            // A body of triggers alone (a pick-up growing in) keeps its Bullet body.
            if (!b.dirty && b.solid && Finite(sc) && sc != b.scale)
                b.dirty = true;
        }
        if (b.dirty)
            RebuildBody(b);
        if (b.handle < 0) {
            b.stamp = b.transform->changeStamp();
            continue;
        }
        if (moved) {
            if (Finite(p) && Finite(q)) {
                _bullet->SetPose(b.handle, p, q);
            } else {
                ReportOnce(
                    kReportBadBody,
                    "a rigid body was placed at a non-finite position; it stays where it was");
                _bullet->GetPose(b.handle, p, q);
                b.restore = true;
            }
        } else {
            _bullet->GetPose(b.handle, p, q);
        }
        b.prePosition = p;
        b.preRotation = q;
        if (rb._isKinematic)
            continue;
        Vector3 v = rb._velocity + rb._acceleration * dt;
        rb._acceleration = Vector3(0.0f);
        if (rb._drag > 0.0f)
            v *= std::max(0.0f, 1.0f - rb._drag * dt);
        v *= rb.LinearFactor();
        Vector3 w = rb._angularVelocity;
        if (rb._constraints & kFreezeRotationX)
            w.x = 0.0f;
        if (rb._constraints & kFreezeRotationY)
            w.y = 0.0f;
        if (rb._constraints & kFreezeRotationZ)
            w.z = 0.0f;
        _bullet->SetVelocity(b.handle, v, w);
        if (!rb._sleeping && _bullet->IsSleeping(b.handle))
            _bullet->WakeUp(b.handle);
    }
}

void PhysicsWorld::PullBodies() {
    for (int32_t index : _stepped) {
        Body& b = _bodies[static_cast<size_t>(index)];
        if (!b.rb || b.handle < 0)
            continue;
        Rigidbody& rb = *b.rb;
        Transform& t = *b.transform;
        if (rb._isKinematic) {
            b.stamp = t.changeStamp();
            continue;
        }
        Vector3 p, v, w;
        Quaternion q;
        _bullet->GetPose(b.handle, p, q);
        _bullet->GetVelocity(b.handle, v, w);
        bool correct = false;
        if (!Finite(p) || !Finite(q) || !Finite(v) || !Finite(w)) {
            ReportOnce(kReportBadBody, "a rigid body left the finite world; it was put back");
            p = b.prePosition;
            q = b.preRotation;
            v = w = Vector3(0.0f);
            correct = true;
        }
        // Frozen axes hold exactly, whatever the solver did.
        const uint32_t k = rb._constraints;
        for (int i = 0; i < 3; ++i) {
            if (k & (kFreezePositionX << i)) {
                if (p[i] != b.prePosition[i] || v[i] != 0.0f)
                    correct = true;
                p[i] = b.prePosition[i];
                v[i] = 0.0f;
            }
            if (k & (kFreezeRotationX << i))
                w[i] = 0.0f;
        }
        if ((k & kFreezeRotation) == kFreezeRotation && q != b.preRotation) {
            q = b.preRotation;
            correct = true;
        }
        if (correct) {
            _bullet->SetPose(b.handle, p, q);
            _bullet->SetVelocity(b.handle, v, w);
        }
        rb._velocity = v;
        rb._angularVelocity = w;
        rb._sleeping = _bullet->IsSleeping(b.handle);
        if (p != b.prePosition || q != b.preRotation || b.restore) {
            b.restore = false;
            if (!t.parent()) {
                t.SetLocalPositionAndRotation(p, q);
            } else {
                t.SetPositionAndRotation(p, q);
            }
        }
        b.stamp = t.changeStamp();
    }
}

void PhysicsWorld::SyncStatics() {
    for (int32_t slot : _solidStatics) {
        const auto s = static_cast<size_t>(slot);
        const bool moved = _transforms[s]->changeStamp() != _staticStamps[s];
        if (_statics[s] >= 0 && !moved)
            continue;
        if (_statics[s] >= 0) {
            _bullet->Destroy(_statics[s]);
            _statics[s] = -1;
        }
        _staticStamps[s] = _transforms[s]->changeStamp();
        if (_flags[s] & kBad)
            continue;
        Vector3 p, sc;
        Quaternion q;
        Placement(*_transforms[s], p, q, sc);
        physics::BodyDesc desc;
        desc.kind = physics::BodyDesc::Kind::Static;
        desc.layer = _objects[s]->layer();
        desc.parts.push_back(MakePart(_local[s], sc));
        _statics[s] = _bullet->Create(desc, p, q);
    }
}

// ---- The step ------------------------------------------------------------------------------

void PhysicsWorld::ForgetEnded() {
    // Colliders that went away since the last step have no overlaps to continue.
    if (_endedIds.empty())
        return;
    std::sort(_endedIds.begin(), _endedIds.end());
    auto ended = [this](uint64_t id) {
        return std::binary_search(_endedIds.begin(), _endedIds.end(), id);
    };
    std::erase_if(_previous, [&](const Pair& p) { return ended(p.a) || ended(p.b); });
    _endedIds.clear();
}

void PhysicsWorld::EndOfFrame() {
    // Frames without a fixed step (a paused game) must not pile these up.
    if (!_delivering)
        ForgetEnded();
    if (_touched.size() > 1024 + _colliderCount / 4)
        SyncColliders();
}

void PhysicsWorld::FixedStep(float dt) {
    if (_delivering)
        return;
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        ReportOnce(kReportBadStep, "a fixed step needs a positive time; step skipped");
        return;
    }
    ForgetEnded();
    SyncStatics();
    SyncBodies(dt);
    _bullet->Step(dt);
    PullBodies();
    SyncColliders();
    FindPairs();
    _begins.clear();
    std::set_difference(_current.begin(), _current.end(), _previous.begin(), _previous.end(),
                        std::back_inserter(_begins));
    _previous.swap(_current);
    Deliver();
}

void PhysicsWorld::FindPairs() {
    _current.clear();
    const uint32_t inUse = _grid.layersInUse();
    for (uint32_t ma = inUse; ma; ma &= ma - 1) {
        const int la = __builtin_ctz(ma);
        for (uint32_t mb = ma; mb; mb &= mb - 1) {
            const int lb = __builtin_ctz(mb);
            if (!((_matrix[static_cast<size_t>(la)] >> lb) & 1u))
                continue;
            const uint32_t ta = _triggerCount[static_cast<size_t>(la)];
            const uint32_t tb = _triggerCount[static_cast<size_t>(lb)];
            if (ta + tb == 0)
                continue;
            // Walk the smaller layer and look its members up in the other's cells.
            const bool aSmall = _grid.Count(la) <= _grid.Count(lb);
            const int small = aSmall ? la : lb;
            const int other = aSmall ? lb : la;
            const uint32_t otherTriggers = aSmall ? tb : ta;
            const bool same = la == lb;
            for (uint32_t i : _grid.Members(small)) {
                const uint8_t fi = _flags[i];
                if (fi & kBad)
                    continue;
                const bool ti = fi & kTrigger;
                if (!ti && otherTriggers == 0)
                    continue;
                const uint64_t idi = _ids[i];
                const void* owner = _owners[i];
                const WorldShape si = ShapeOf(i);
                _grid.QueryLayer(_grid.BoundsOf(i), other, [&](uint32_t j) {
                    if (j == i || (same && _ids[j] < idi))
                        return;
                    if (!ti && !(_flags[j] & kTrigger))
                        return;
                    if ((_flags[j] & kBad) || _owners[j] == owner)
                        return;
                    if (!physics::Overlap(si, ShapeOf(j)))
                        return;
                    if (idi < _ids[j]) {
                        _current.push_back({idi, _ids[j], i, j});
                    } else {
                        _current.push_back({_ids[j], idi, j, i});
                    }
                });
            }
        }
    }
    std::sort(_current.begin(), _current.end());
}

void PhysicsWorld::Deliver() {
    if (_begins.empty())
        return;
    _delivering = true;
    for (const Pair& p : _begins) {
        if (!Live(p.sa, p.a) || !Live(p.sb, p.b))
            continue;
        DeliverTo(_colliders[p.sa]->gameObject(), p.sb, p.b, p.sa, p.a);
        if (!Live(p.sa, p.a) || !Live(p.sb, p.b))
            continue;
        DeliverTo(_colliders[p.sb]->gameObject(), p.sa, p.a, p.sb, p.b);
    }
    _delivering = false;
}

void PhysicsWorld::DeliverTo(GameObject& receiver, uint32_t otherSlot, uint64_t otherId,
                             uint32_t selfSlot, uint64_t selfId) {
    // Handlers may add, remove or disable anything: take the list first, check before each call.
    _receivers.clear();
    for (const auto& c : receiver.components())
        _receivers.emplace_back(c.get());
    for (size_t i = 0; i < _receivers.size(); ++i) {
        if (!Live(selfSlot, selfId) || !Live(otherSlot, otherId))
            return;
        if (Component* c = _receivers[i].get())
            c->OnTriggerEnter(*_colliders[otherSlot]);
    }
}

// ---- Queries -------------------------------------------------------------------------------

size_t PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                   std::vector<Collider*>& results, uint32_t layerMask) {
    results.clear();
    if (!Finite(center) || std::isnan(radius)) {
        ReportOnce(kReportQueryNaN, "a query with a NaN or infinite position finds nothing");
        return 0;
    }
    if (radius < 0.0f) {
        ReportOnce(kReportNegativeRadius, "OverlapSphere with a negative radius tests a point");
        radius = 0.0f;
    }
    RefreshTouched();
    const Aabb box{center - Vector3(radius), center + Vector3(radius)};
    _scratch.clear();
    _grid.Query(box, layerMask, [&](uint32_t j) {
        if (!(_flags[j] & kBad) && physics::OverlapSphere(ShapeOf(j), center, radius))
            _scratch.push_back(j);
    });
    std::sort(_scratch.begin(), _scratch.end(),
              [this](uint32_t x, uint32_t y) { return _ids[x] < _ids[y]; });
    for (uint32_t j : _scratch)
        results.push_back(_colliders[j]);
    return results.size();
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, uint32_t layerMask) {
    if (!Finite(center) || std::isnan(radius)) {
        ReportOnce(kReportQueryNaN, "a query with a NaN or infinite position finds nothing");
        return false;
    }
    if (radius < 0.0f) {
        ReportOnce(kReportNegativeRadius, "OverlapSphere with a negative radius tests a point");
        radius = 0.0f;
    }
    RefreshTouched();
    const Aabb box{center - Vector3(radius), center + Vector3(radius)};
    bool found = false;
    // Once one is found the rest of the cells' members cost only this test.
    _grid.Query(box, layerMask, [&](uint32_t j) {
        if (!found && !(_flags[j] & kBad) && physics::OverlapSphere(ShapeOf(j), center, radius))
            found = true;
    });
    return found;
}

size_t PhysicsWorld::BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                const Quaternion& orientation, const Vector3& direction,
                                float maxDistance, uint32_t layerMask,
                                std::vector<RaycastHit>& results) {
    results.clear();
    if (!Finite(center) || !Finite(halfExtents) || !Finite(orientation) ||
        std::isnan(maxDistance)) {
        ReportOnce(kReportQueryNaN, "a query with a NaN or infinite position finds nothing");
        return 0;
    }
    const float len = glm::length(direction);
    const float qlen = glm::length(orientation);
    if (!(len > 1e-6f) || !std::isfinite(len) || !(qlen > 1e-6f)) {
        ReportOnce(kReportBadDirection,
                   "BoxCastAll needs a direction and an orientation that are not zero; found "
                   "nothing");
        return 0;
    }
    const Vector3 d = direction / len;
    Vector3 h = halfExtents;
    if (h.x < 0.0f || h.y < 0.0f || h.z < 0.0f) {
        ReportOnce(kReportNegativeExtents, "BoxCastAll with negative half extents uses 0 there");
        h = glm::max(h, Vector3(0.0f));
    }
    if (maxDistance < 0.0f) {
        ReportOnce(kReportNegativeDistance,
                   "BoxCastAll with a negative distance only finds what overlaps the start");
        maxDistance = 0.0f;
    }
    RefreshTouched();
    const physics::SweptBox swept{center, h, orientation / qlen};
    const WorldShape start = WorldShape::Box(center, h, swept.rotation);
    const Aabb startBounds = start.Bounds();
    Aabb sweep = startBounds;
    for (int i = 0; i < 3; ++i) {
        const float e = d[i] == 0.0f ? 0.0f : d[i] * maxDistance;
        if (e < 0.0f)
            sweep.min[i] += e;
        if (e > 0.0f)
            sweep.max[i] += e;
    }
    const float boxReach = glm::length(h);
    _hitScratch.clear();
    _grid.Query(sweep, layerMask, [&](uint32_t j) {
        if (_flags[j] & kBad)
            return;
        const WorldShape s = ShapeOf(j);
        if (physics::Overlap(start, s)) {
            _hitScratch.push_back({j, {_colliders[j], physics::ClosestPoint(s, center), -d, 0.0f}});
            return;
        }
        // Nothing lies farther than this along the sweep, which keeps endless sweeps finite.
        const Aabb& b = _grid.BoundsOf(j);
        const float reach = glm::length(b.Center() - center) + glm::length(b.HalfSize()) + boxReach;
        const auto contact = physics::SweepBox(swept, d, std::min(maxDistance, reach), s);
        if (contact)
            _hitScratch.push_back(
                {j, {_colliders[j], contact->point, contact->normal, contact->distance}});
    });
    std::sort(_hitScratch.begin(), _hitScratch.end(), [this](const auto& x, const auto& y) {
        if (x.second.distance != y.second.distance)
            return x.second.distance < y.second.distance;
        return _ids[x.first] < _ids[y.first];
    });
    for (const auto& h2 : _hitScratch)
        results.push_back(h2.second);
    return results.size();
}

void PhysicsWorld::CollectDebugShapes(std::vector<DebugShape>& out) const {
    out.clear();
    std::vector<size_t> order;
    for (size_t s = 0; s < _colliders.size(); ++s)
        if (_colliders[s] && !(_flags[s] & kBad))
            order.push_back(s);
    std::sort(order.begin(), order.end(), [this](size_t x, size_t y) { return _ids[x] < _ids[y]; });
    for (size_t s : order)
        out.push_back(
            {ShapeOf(s), (_flags[s] & kTrigger) != 0, _grid.LayerOf(static_cast<uint32_t>(s))});
}

}  // namespace engine
