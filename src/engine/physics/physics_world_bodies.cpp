// The Bullet side: rigid bodies (with their solid colliders as parts) and the static objects of
// solid colliders without a body, kept in line with the transforms before each Bullet step and
// written back after it.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/placement.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace physics;

namespace {

Vector3 Axis(int i) {
    Vector3 a(0.0f);
    a[i] = 1.0f;
    return a;
}

// A solid collider as one part of its body's Bullet shape.
BodyPart MakePart(const LocalShape& s, const Vector3& scale) {
    BodyPart p;
    p.kind = s.kind;
    const Vector3 as = glm::abs(scale);
    // The offset keeps the sign of the scale, so a mirrored object mirrors where its part sits,
    // while the sizes below use the absolute scale and stay positive.
    p.offset = s.center * scale;
    switch (s.kind) {
        case ShapeKind::Sphere:
            // A sphere cannot stretch, so the widest axis decides: radius 0.5 under scale (1, -3,
            // 2) gives 1.5.
            p.radius = s.radius * std::max({as.x, as.y, as.z});
            break;
        case ShapeKind::Box:
            p.halfExtents = s.size * as * 0.5f;
            break;
        case ShapeKind::Capsule: {
            const int d = s.direction;
            // The radius follows the wider of the two axes across the capsule. With d = 1 those
            // are (1 + 1) % 3 = 2 and (1 + 2) % 3 = 0, that is z and x.
            p.radius = s.radius * std::max(as[(d + 1) % 3], as[(d + 2) % 3]);
            // The height spans the whole capsule with its caps, but a part holds half the straight
            // middle alone: height 4 and radius 0.5 at scale 1 give 2 - 0.5 = 1.5. A capsule
            // shorter than its two caps clamps to 0 and becomes a sphere.
            p.halfHeight = std::max(0.0f, s.height * as[d] * 0.5f - p.radius);
            // Bullet's capsule lies along y.
            if (d == 0)
                p.rotation = AngleAxis(90.0f, Axis(2));
            // A quarter turn about x lays the y axis along z. Its sign does not matter, as a
            // capsule is the same from both ends.
            if (d == 2)
                p.rotation = AngleAxis(90.0f, Axis(0));
            break;
        }
    }
    return p;
}

}  // namespace

// ---- Registration --------------------------------------------------------------------------

void PhysicsWorld::RegisterBody(Rigidbody& rb) {
    // A body that already has a slot is left as it is, so registering twice is harmless to the
    // count and the step list.
    if (rb._slot != kNoSlot)
        return;
    Slot slot;
    if (!_freeBodies.empty()) {
        slot = _freeBodies.back();
        _freeBodies.pop_back();
    } else {
        slot = static_cast<Slot>(_bodies.size());
        _bodies.emplace_back();
    }
    Body& b = _bodies[slot];
    // A reused slot may still have an entry in _stepped from the body that left it. Keeping the
    // flag through the reset stops MarkBodyDirty from listing the slot twice, which would step the
    // body twice.
    const bool listed = b.stepped;
    b = Body{};
    b.stepped = listed;
    b.rb = &rb;
    b.transform = &rb.transform();
    rb._world = this;
    rb._slot = slot;
    // Needs b.rb and rb._slot set above, since the slot is read back through them. It also clears
    // `settled`, as RefreshAttachments can through UpdateSolidRole, so `settled` is decided after
    // both.
    MarkBodyDirty(b);
    ++_bodyCount;
    GameObject& go = rb.gameObject();
    RefreshAttachments(go);
    // The colliders just listed are the only ones that could make it a part.
    if (rb._isKinematic)
        b.settled = std::none_of(_attachScratch.begin(), _attachScratch.end(), [&](Collider* c) {
            return &c->gameObject() == &go && c->_world == this && c->_slot != kNoSlot &&
                   !c->_isTrigger;
        });
    _settling += b.settled ? 1 : 0;
}

// Goes through the step list for bodies still settled and takes them out, leaving them as a step
// would: clean, with a current stamp and no Bullet body. The counter only tells whether a scan is
// worth it. MarkBodyDirty and UnregisterBody do not lower it, so it may exceed the number of
// bodies still settled.
void PhysicsWorld::SettleRegistered() {
    if (_settling == 0)
        return;
    _settling = 0;
    // What the next step would do for them, and the step after would drop them.
    std::erase_if(_stepped, [this](Slot index) {
        Body& b = _bodies[index];
        if (!b.rb || !b.settled)
            return false;
        b.settled = false;
        b.dirty = false;
        b.stamp = b.transform->changeStamp();
        b.stepped = false;
        return true;
    });
}

// The slot goes to the free list and its row is reset at once, but _stepped is not searched. The
// null `rb` left in the row is what makes the step loops pass over it until SyncBodies drops the
// entry.
void PhysicsWorld::UnregisterBody(Rigidbody& rb, bool objectAlive) {
    if (rb._slot == kNoSlot)
        return;
    Body& b = _bodies[rb._slot];
    if (b.handle >= 0)
        _bullet->Destroy(b.handle);
    _freeBodies.push_back(rb._slot);
    const bool listed = b.stepped;  // its entry in _stepped goes at the next step
    b = Body{};
    b.stepped = listed;
    rb._world = nullptr;
    rb._slot = kNoSlot;
    --_bodyCount;
    // Must follow the clearing of rb._world: UpdateSolidRole then no longer counts this body as
    // the colliders' own, and turns the solid ones into static objects.
    if (objectAlive)
        RefreshAttachments(rb.gameObject());
}

void PhysicsWorld::ReadAheadBody(Slot s) const {
    if (s < _bodies.size())
        ReadAheadAt(&_bodies[s]);
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    MarkBodyDirty(_bodies[rb._slot]);
}

// For a change to a collider that alters its body's shape. It looks for the body on the collider's
// own object, the one whose components RebuildBody gathers.
void PhysicsWorld::MarkOwnBodyDirty(Slot s) {
    if (!_table.objects[s])
        return;
    Rigidbody* rb = _table.objects[s]->GetComponent<Rigidbody>();
    if (rb && rb->_world == this)
        MarkBodyDirty(_bodies[rb->_slot]);
}

// The flag `stepped` mirrors membership of _stepped, so a body is listed once however often it
// changes before the next step. The rebuild itself waits for SyncBodies, which folds several
// changes into one.
void PhysicsWorld::MarkBodyDirty(Body& b) {
    b.dirty = true;
    b.settled = false;
    if (!b.stepped) {
        b.stepped = true;
        _stepped.push_back(b.rb->_slot);
    }
}

// Walks the object and its children, since a child's collider can be attached to a body further
// up. The list stays in _attachScratch afterwards, and RegisterBody reads it from there.
void PhysicsWorld::RefreshAttachments(GameObject& go) {
    _attachScratch.clear();
    go.GetComponentsInChildren<Collider>(_attachScratch, true);
    for (Collider* c : _attachScratch) {
        if (c->_world != this || c->_slot == kNoSlot)
            continue;
        Rigidbody* attached = c->attachedRigidbody();
        // The owner is an identity to compare, not to follow: colliders with the same attached
        // body, or on the same object when there is none, share it.
        _table.owners[c->_slot] = attached ? static_cast<const void*>(attached) : &c->gameObject();
        UpdateSolidRole(c->_slot);
    }
}

// ---- Static solids -------------------------------------------------------------------------

void PhysicsWorld::UpdateSolidRole(Slot s) {
    // A body on the collider's own object decides the role, not attachedRigidbody(). One from
    // another world counts as none.
    Rigidbody* own = nullptr;
    if (_table.objects[s]) {
        own = _table.objects[s]->GetComponent<Rigidbody>();
        if (own && own->_world != this)
            own = nullptr;
    }
    const bool solid = (_table.flags[s] & kSolid) != 0;
    const bool wantsStatic = solid && !own;
    // The solid is a part of this body's Bullet shape, so the shape has to be built again.
    if (solid && own)
        MarkBodyDirty(_bodies[own->_slot]);
    if (wantsStatic && _table.statics[s] == kNoStatic) {
        // Pending means listed but not built yet; SyncStatics creates the object in the next step.
        // A slot is in _solidStatics exactly while its entry differs from kNoStatic.
        _table.statics[s] = kStaticPending;
        _solidStatics.push_back(s);
    } else if (!wantsStatic) {
        DropStatic(s);
    }
}

void PhysicsWorld::DropStatic(Slot s) {
    int32_t& handle = _table.statics[s];
    if (handle == kNoStatic)
        return;
    if (handle >= 0)
        _bullet->Destroy(handle);
    handle = kNoStatic;
    // The find relies on that pairing: a slot with any role other than kNoStatic has its one entry
    // here.
    _solidStatics.erase(std::find(_solidStatics.begin(), _solidStatics.end(), s));
}

// The slot stays in _solidStatics, and the pending mark alone makes SyncStatics build it again.
// One that is already pending, or has no role, is left alone.
void PhysicsWorld::RebuildStatic(Slot s) {
    int32_t& handle = _table.statics[s];
    if (handle >= 0) {
        _bullet->Destroy(handle);
        handle = kStaticPending;
    }
}

// Builds the pending statics and replaces those whose transform's stamp has changed. A static is
// not moved in place: its object is destroyed and created anew, which also takes in a new scale.
void PhysicsWorld::SyncStatics() {
    for (const Slot s : _solidStatics) {
        const bool moved = _table.transforms[s]->changeStamp() != _table.staticStamps[s];
        if (_table.statics[s] >= 0 && !moved)
            continue;
        RebuildStatic(s);
        _table.staticStamps[s] = _table.transforms[s]->changeStamp();
        // A collider marked kBad stays pending, so each step looks at it again until the mark is
        // gone.
        if (_table.flags[s] & kBad)
            continue;
        Vector3 p, sc;
        Quaternion q;
        Placement(*_table.transforms[s], p, q, sc);
        BodyDesc desc;
        desc.kind = BodyDesc::Kind::Static;
        desc.layer = _table.objects[s]->layer();
        desc.parts.push_back(MakePart(_table.local[s], sc));
        _table.statics[s] = _bullet->Create(desc, p, q);
    }
}

// ---- Bodies around the Bullet step ---------------------------------------------------------

void PhysicsWorld::RebuildBody(Body& b) {
    // The old Bullet body goes first, so each early return below leaves handle at -1.
    if (b.handle >= 0) {
        _bullet->Destroy(b.handle);
        b.handle = -1;
    }
    b.dirty = false;
    b.free = false;
    Rigidbody& rb = *b.rb;
    GameObject& go = rb.gameObject();
    b.layer = go.layer();
    Vector3 p, sc;
    Quaternion q;
    Placement(*b.transform, p, q, sc);
    b.scale = sc;
    BodyDesc desc;
    for (const auto& comp : go.components()) {
        auto* c = CachedCast<Collider>(comp.get());
        // Parts come from solid, registered colliders on this very object. Triggers are left to
        // the grid.
        if (!c || c->_world != this || c->_slot == kNoSlot || c->_isTrigger)
            continue;
        desc.parts.push_back(MakePart(c->_local, sc));
    }
    b.solid = !desc.parts.empty();
    // With no handle, not dirty and not free, the body falls out of _stepped at the next
    // SyncBodies. A later change lists it again through MarkBodyDirty.
    if (rb._isKinematic && desc.parts.empty())
        return;  // moved by code, meets no body
    if (!Finite(p) || !Finite(q)) {
        ReportOnce(kReportBadBody, "a rigid body's placement is not finite; it waits until it is");
        // Staying dirty keeps it listed, so every step tries again until the placement is finite.
        b.dirty = true;
        return;
    }
    // To be free, a body needs no solid part, all three rotation axes frozen, and gravity either
    // off or held by a frozen y. Then velocity alone moves it.
    const uint32_t k = rb._constraints;
    if (!rb._isKinematic && desc.parts.empty() && (k & kFreezeRotation) == kFreezeRotation &&
        (!rb._useGravity || (k & kFreezePositionY))) {
        b.free = true;
        b.asleep = false;
        b.idle = 0.0f;
        b.prePosition = p;
        b.preRotation = q;
        b.velocity = rb._velocity;
        b.stamp = b.transform->changeStamp();
        return;
    }
    desc.kind = rb._isKinematic ? BodyDesc::Kind::Kinematic : BodyDesc::Kind::Dynamic;
    desc.mass = rb._mass;
    desc.gravity = rb._useGravity;
    desc.layer = b.layer;
    desc.linearFactor = rb.LinearFactor();
    desc.angularFactor = Vector3((rb._constraints & kFreezeRotationX) ? 0.0f : 1.0f,
                                 (rb._constraints & kFreezeRotationY) ? 0.0f : 1.0f,
                                 (rb._constraints & kFreezeRotationZ) ? 0.0f : 1.0f);
    // A drag of 10 gives 0.2, and from 50 up the damping stays at 1.
    desc.angularDamping = std::clamp(rb._angularDrag * 0.02f, 0.0f, 1.0f);
    b.handle = _bullet->Create(desc, p, q);
    // Hands the component's velocities to the new Bullet body, so a rebuild in mid-flight does not
    // stop it.
    _bullet->SetVelocity(b.handle, rb._velocity, rb._angularVelocity);
    b.stamp = b.transform->changeStamp();
}

// Prunes the step list, rebuilds what changed, then gives each Bullet body its pose and velocity
// for the step. PullBodies reads the results back, and its stamps are how a transform written by
// other code is told from our own writes.
void PhysicsWorld::SyncBodies(float dt) {
    // Bodies that left, or need no Bullet body, drop out of the list here.
    std::erase_if(_stepped, [this](Slot index) {
        Body& b = _bodies[index];
        if (b.rb && (b.dirty || b.handle >= 0 || b.free))
            return false;
        b.stepped = false;
        return true;
    });
    for (size_t k = 0; k < _stepped.size(); ++k) {
        Body& b = _bodies[_stepped[k]];
        if (b.settled) {
            // What the rebuild below would leave: no Bullet body, and out at the next step.
            b.settled = false;
            b.dirty = false;
            b.stamp = b.transform->changeStamp();
            continue;
        }
        Rigidbody& rb = *b.rb;
        // The layer is compared here each step. Setting the flag directly is enough, since the
        // body is already in the list.
        if (!b.dirty && rb.gameObject().layer() != b.layer)
            b.dirty = true;
        // Taken before the rebuild, which renews the stamp; SyncFreeBody and the pose write below
        // still need the answer.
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
        if (b.free) {
            SyncFreeBody(b, moved, p, q, dt);
            continue;
        }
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
                // Bullet's last pose replaces the bad one as the reference for this step. For a
                // dynamic body, `restore` makes PullBodies write the transform even if the body
                // then does not move.
                _bullet->GetPose(b.handle, p, q);
                b.restore = true;
            }
        } else {
            _bullet->GetPose(b.handle, p, q);
        }
        // The pose before the step is what PullBodies holds frozen axes to and falls back on when
        // the result is not finite.
        b.prePosition = p;
        b.preRotation = q;
        if (rb._isKinematic)
            continue;
        // The acceleration gathered since the last step is spent once, then cleared. Velocity 2,
        // acceleration 5, dt 0.1 and drag 1 give 2.5, then 2.5 * 0.9 = 2.25. The clamp at 0 keeps
        // a large drag from reversing the motion: drag 20 would give a factor of -1.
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
        // PullBodies copied Bullet's sleep state into rb._sleeping. If that now reads awake while
        // Bullet still sleeps, the component was woken in between.
        if (!rb._sleeping && _bullet->IsSleeping(b.handle))
            _bullet->WakeUp(b.handle);
    }
}

// Bullet's rule for sleep: 2 s below 0.01 units a second, with nothing waking the body.
constexpr float kSleepSpeed = 0.01f;
constexpr float kTimeToSleep = 2.0f;

// `p` and `q` hold a placement only when `moved` is true or the body was just rebuilt, so they are
// read under `moved` alone.
void PhysicsWorld::SyncFreeBody(Body& b, bool moved, const Vector3& p, const Quaternion& q,
                                float dt) {
    Rigidbody& rb = *b.rb;
    if (moved) {
        if (Finite(p) && Finite(q)) {
            b.prePosition = p;
            b.preRotation = q;
            b.asleep = false;  // teleported, as Bullet's pose write wakes a body
            // Waking has to clear the idle time too: left above kTimeToSleep, it would send the
            // body back to sleep in the next StepFreeBody.
            b.idle = 0.0f;
        } else {
            ReportOnce(kReportBadBody,
                       "a rigid body was placed at a non-finite position; it stays where it was");
            b.restore = true;
        }
    }
    Vector3 v = rb._velocity + rb._acceleration * dt;
    rb._acceleration = Vector3(0.0f);
    if (rb._drag > 0.0f)
        v *= std::max(0.0f, 1.0f - rb._drag * dt);
    v *= rb.LinearFactor();
    // A new velocity other than zero wakes the body, as it does in Bullet.
    if (v != b.velocity) {
        b.velocity = v;
        if (v != Vector3(0.0f)) {
            b.asleep = false;
            b.idle = 0.0f;
        }
    }
    if (!rb._sleeping && b.asleep) {
        b.asleep = false;
        b.idle = 0.0f;
    }
}

void PhysicsWorld::StepFreeBody(Body& b, float dt) {
    Rigidbody& rb = *b.rb;
    Transform& t = *b.transform;
    // Slow for long enough in the last step, it sleeps from this one on, unmoved.
    if (b.idle > kTimeToSleep)
        b.asleep = true;
    const Vector3 from = b.prePosition;
    Vector3 v = b.velocity;
    Vector3 p = from;
    if (!b.asleep)
        p = from + v * dt;
    if (!Finite(p) || !Finite(v)) {
        ReportOnce(kReportBadBody, "a rigid body left the finite world; it was put back");
        p = from;
        v = Vector3(0.0f);
    }
    const uint32_t k = rb._constraints;
    for (int i = 0; i < 3; ++i)
        if (k & (kFreezePositionX << i)) {
            p[i] = from[i];
            v[i] = 0.0f;
        }
    if (b.asleep) {
        v = Vector3(0.0f);
    } else {
        const float slow = kSleepSpeed * kSleepSpeed;
        // Compares squares to spare a root: 0.01 squared is 0.0001.
        if (v.x * v.x + v.y * v.y + v.z * v.z < slow) {
            b.idle += dt;
        } else {
            b.idle = 0.0f;
        }
    }
    b.velocity = v;
    rb._velocity = v;
    rb._angularVelocity = Vector3(0.0f);
    rb._sleeping = b.asleep;
    b.prePosition = p;
    // A body that did not move leaves its transform unwritten, unless a non-finite placement has
    // to be overwritten.
    if (p != from || b.restore) {
        b.restore = false;
        // Without a parent, local and world placement are the same, so the world pose can be
        // stored directly.
        if (!t.parent()) {
            t.SetLocalPositionAndRotation(p, b.preRotation);
        } else {
            t.SetPositionAndRotation(p, b.preRotation);
        }
    }
    // Read after the write above, so that the next SyncBodies does not take our own move for a
    // teleport.
    b.stamp = t.changeStamp();
}

// Runs over the same list after the step: free bodies move here, dynamic ones copy their result to
// component and transform, and kinematic ones only renew their stamp, as their transform leads.
void PhysicsWorld::PullBodies(float dt) {
    for (const Slot index : _stepped) {
        Body& b = _bodies[index];
        if (b.rb && b.free) {
            StepFreeBody(b, dt);
            continue;
        }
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
                // Corrects only on a real difference, because a pose write wakes a Bullet body and
                // doing it every step would keep a frozen one from sleeping.
                if (p[i] != b.prePosition[i] || v[i] != 0.0f)
                    correct = true;
                p[i] = b.prePosition[i];
                v[i] = 0.0f;
            }
            if (k & (kFreezeRotationX << i))
                w[i] = 0.0f;
        }
        // The orientation is put back only when all three axes are frozen. With one or two frozen,
        // just the spin about them is zeroed.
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
        // Read after any correction, so the component sees the state the body is left in.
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

}  // namespace engine
