// The physics system of one engine: rigid bodies on Bullet, trigger contacts and queries on our own
// uniform grid, both fed from the objects' transforms each fixed step. Add it with
// engine.AddSystem<PhysicsWorld>() before creating colliders. Never owns game objects.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/shapes.h"
#include "engine/physics/uniform_grid.h"

namespace engine {

class Component;
class Rigidbody;
class Transform;
class GameObject;

namespace physics {
class BulletWorld;
}

// One collider as the debug view draws it.
struct DebugShape {
    physics::WorldShape shape;
    bool isTrigger = false;
    int layer = 0;
};

class PhysicsWorld final : public EngineSystem, private TransformObserver {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The fixed step: teleports written positions into the bodies, steps them, writes them back,
    // brings the grid up to date and delivers the trigger contacts that began. A contact goes to
    // every component of each collider's own object (disabled components too, so that they can
    // react), pair by pair in creation order of the colliders, the older collider's object first.
    // Colliders of one body (or one object) never meet each other.
    void FixedStep(float dt) override;
    void EndOfFrame() override;

    // ---- Configuration ----------------------------------------------------------------------
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Bit b of collisionMask(a) is set when layers a and b meet.
    uint32_t collisionMask(int layer) const { return _matrix[static_cast<size_t>(layer & 31)]; }
    const Vector3& gravity() const { return _gravity; }
    void SetGravity(const Vector3& g);
    // Grid cell size in world units (8 by default); colliders wider than a cell are kept in a
    // list that every query scans.
    float cellSize() const { return _grid.cellSize(); }
    void SetCellSize(float size) { _grid.SetCellSize(size); }

    // ---- Queries (see Physics) ----------------------------------------------------------------
    size_t OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                         uint32_t layerMask);
    bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask);
    size_t BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                      const Quaternion& orientation, const Vector3& direction, float maxDistance,
                      uint32_t layerMask, std::vector<RaycastHit>& results);
    void SyncTransforms();

    // ---- Spheres placed from their owner's arrays --------------------------------------------
    // Places lone spheres (each its transform's only collider, a sphere on its centre) without
    // moving their transforms, for an owner that keeps thousands of them in arrays of its own
    // and writes their objects only where something reads them (the hair). Sphere i is the one
    // whose transform's observer cookie is slots[i], placed at centre(i). Returns how many were
    // placed from the start: it stops at the first that is not a lone sphere of this world, or
    // that the next sync places from its transform, which its owner then moves through it. The next
    // sync takes them in this order, as it takes transforms' moves. Whether t's observer cookie is
    // a slot of this world (what MoveLoneSpheres takes).
    bool Observes(const Transform& t) const { return t.observer() == this; }
    template <class Centre>
    size_t MoveLoneSpheres(std::span<const uint32_t> slots, Centre centre) {
        const size_t n = slots.size(), known = _flags.size();
        const size_t listed = _moved.size();
        _moved.resize(listed + n);
        int32_t* out = _moved.data() + listed;
        uint8_t* const flags = _flags.data();
        Vector4* const pending = _pending.data();
        size_t i = 0;
        for (; i < n; ++i) {
            const uint32_t slot = slots[i];
            // One the next sync places from its transform (just registered or changed) goes
            // through its transform, as it always has.
            if (slot >= known || (flags[slot] & (kLoneSphere | kTouched)) != kLoneSphere)
                break;
            const Vector3 p = centre(i);
            pending[slot].x = p.x;
            pending[slot].y = p.y;
            pending[slot].z = p.z;
            const uint8_t f = flags[slot];
            if (!(f & kQueued)) {
                flags[slot] = static_cast<uint8_t>(f | kQueued);
                *out++ = static_cast<int32_t>(slot);
            }
        }
        _moved.resize(static_cast<size_t>(out - _moved.data()));
        return i;
    }

    // ---- Inspection -------------------------------------------------------------------------
    // Every registered collider where the world last placed it, in creation order.
    void CollectDebugShapes(std::vector<DebugShape>& out) const;
    size_t colliderCount() const { return _colliderCount; }
    size_t bodyCount() const { return _bodyCount; }
    // Pairs of colliders touching after the last step (triggers involved).
    size_t contactCount() const { return _previous.size(); }

private:
    friend class Collider;
    friend class Rigidbody;

    // ---- Colliders, structure of arrays indexed by slot --------------------------------------
    enum Flags : uint8_t {
        kTrigger = 1u << 0,
        kDirty = 1u << 1,   // shape parameters changed
        kRoot = 1u << 2,    // transform without a parent: world values are the local ones
        kBad = 1u << 3,     // placement not finite; kept out of the grid
        kSolid = 1u << 4,   // takes part in the bodies' collisions
        kQueued = 1u << 5,  // listed in _moved
        // A centred sphere alone on its transform (a hair segment): its place is taken down
        // while the transform is at hand, in _pending, so the sync need not fetch it again.
        kLoneSphere = 1u << 6,
        // Listed in _touched: the next sync places it from its transform if that moved.
        kTouched = 1u << 7,
    };
    std::vector<Collider*> _colliders;
    std::vector<Transform*> _transforms;
    std::vector<GameObject*> _objects;
    std::vector<uint32_t> _stamps;
    std::vector<uint64_t> _ids;
    std::vector<uint8_t> _flags;
    std::vector<const void*> _owners;  // the attached body or the object: never pair with itself
    std::vector<LocalShape> _local;
    std::vector<physics::WorldShape> _shapes;
    // Solid colliders whose object has no body of its own are static Bullet objects: -2 not one,
    // -1 waiting to be built, otherwise the Bullet handle.
    std::vector<int32_t> _statics;
    std::vector<uint32_t> _staticStamps;
    std::vector<int32_t> _solidStatics;
    std::vector<int32_t> _freeSlots;
    std::vector<int32_t> _touched;  // registered or changed since the last sync
    // Colliders sharing a transform form a chain; its first slot is the transform's observer
    // cookie, and _moved lists the chains whose transform moved since the last sync.
    std::vector<int32_t> _sameNext;
    std::vector<int32_t> _moved;
    std::vector<Vector4> _pending;  // lone spheres: world centre, world radius
    size_t _colliderCount = 0;
    std::array<uint32_t, 32> _triggerCount{};
    // Cells of 8: every cell border running hair crosses costs a relink, and halving those
    // (against 4) saves more at 65,000 segments than the wider cells add to the few queries.
    physics::UniformGrid _grid{8.0f};

    // ---- Bodies -------------------------------------------------------------------------------
    struct Body {
        Rigidbody* rb = nullptr;
        Transform* transform = nullptr;
        int32_t handle = -1;   // Bullet body, or -1 when it needs none
        uint32_t stamp = 0;    // transform stamp after our last write
        bool dirty = false;    // description changed: rebuild the Bullet body
        bool stepped = false;  // listed in _stepped
        bool restore = false;  // the transform was given a non-finite place: write ours back
        bool solid = false;    // has solid parts, whose size follows the scale
        int layer = 0;
        Vector3 scale{1.0f};
        Vector3 prePosition{0.0f};
        Quaternion preRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::vector<Body> _bodies;
    // Bodies the step must visit: those with a Bullet body or a pending rebuild. Kinematic
    // trigger-only bodies (hair segments) stay out of the loop.
    std::vector<int32_t> _stepped;
    std::vector<int32_t> _freeBodies;
    size_t _bodyCount = 0;
    std::unique_ptr<physics::BulletWorld> _bullet;

    // ---- Contacts -----------------------------------------------------------------------------
    struct Pair {
        uint64_t a, b;    // ids, a < b
        uint32_t sa, sb;  // slots
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    std::vector<Pair> _current, _previous, _begins;
    std::vector<uint64_t> _endedIds;  // colliders unregistered since the last step
    std::vector<Ref<Component>> _receivers;
    std::vector<uint32_t> _scratch;
    std::vector<std::pair<uint32_t, RaycastHit>> _hitScratch;
    std::array<uint32_t, 32> _matrix;
    Vector3 _gravity{0.0f, -9.81f, 0.0f};
    bool _delivering = false;

    // ---- Bad input, reported once each -------------------------------------------------------
    uint32_t _reported = 0;
    void ReportOnce(uint32_t bit, const char* message);

    // Registration, from the components.
    void Register(Collider& c);
    // `objectAlive` is false from a component's destructor, when the object may be half gone.
    void Unregister(Collider& c, bool objectAlive = true);
    void ColliderChanged(Collider& c);
    void ColliderLayerChanged(Collider& c);
    // `cookie` is always t's observer cookie.
    void TransformMoved(const Transform& t, uint32_t cookie, bool rescaled) override {
        if (rescaled && (_flags[cookie] & kLoneSphere))
            TakeLoneRadius(t, cookie);
        const Transform* one = &t;
        TransformsMoved({&one, 1});
    }
    // Notes each lone sphere's new centre and lists what moved, through plain pointers: every
    // store into the flag bytes could alias the vectors themselves and reload them each round.
    void TransformsMoved(std::span<const Transform* const> moved) override {
        const size_t listed = _moved.size();
        _moved.resize(listed + moved.size());
        int32_t* out = _moved.data() + listed;
        uint8_t* const flags = _flags.data();
        Vector4* const pending = _pending.data();
        for (const Transform* t : moved) {
            const uint32_t cookie = t->observerCookie();
            const uint8_t f = flags[cookie];
            if (f & kLoneSphere) {
                const Vector3& p = t->position();
                pending[cookie].x = p.x;
                pending[cookie].y = p.y;
                pending[cookie].z = p.z;
            }
            if (!(f & kQueued)) {
                flags[cookie] = static_cast<uint8_t>(f | kQueued);
                *out++ = static_cast<int32_t>(cookie);
            }
        }
        _moved.resize(static_cast<size_t>(out - _moved.data()));
    }
    void Observe(int32_t slot);
    void StopObserving(int32_t slot);
    // Sets or clears kLoneSphere on the chain that starts at `head`.
    void RefreshLone(int32_t head);
    // A lone sphere's world radius into _pending. The scale lives outside the transform's
    // first cache line: it is read only when it may have changed.
    void TakeLoneRadius(const Transform& t, size_t slot) {
        const Vector3 s = glm::abs(t.lossyScale());
        _pending[slot].w = _local[slot].radius * std::max(std::max(s.x, s.y), s.z);
    }
    // `store`: keep the shape in _shapes too (lone spheres need not, see ShapeOf).
    void PlaceSphere(size_t s, const Vector3& center, float radius, bool store = true);
    // The shape as the last sync placed it. A lone sphere's is not stored: its grid bounds say
    // it all, and not writing it saves a cache line a hair segment every step.
    physics::WorldShape ShapeOf(size_t s) const {
        if (!(_flags[s] & kLoneSphere))
            return _shapes[s];
        const physics::Aabb& b = _grid.BoundsOf(static_cast<uint32_t>(s));
        return physics::WorldShape::Sphere((b.min + b.max) * 0.5f, (b.max.x - b.min.x) * 0.5f);
    }
    // Puts a placed shape's bounds in the grid, or keeps it out while it is not finite.
    void Place(size_t s, bool finite, const physics::Aabb& bounds);
    void RegisterBody(Rigidbody& rb);
    void UnregisterBody(Rigidbody& rb, bool objectAlive = true);
    void BodyChanged(Rigidbody& rb);
    // Colliders of `go` whose attachment may have changed with a body coming or going.
    void RefreshAttachments(GameObject& go);

    void UpdateCollider(int32_t slot);
    // Keeps a solid collider's Bullet role (part of its body, or a static object) in line.
    void UpdateSolidRole(int32_t slot);
    void MarkOwnBodyDirty(size_t slot);
    void SyncStatics();
    void SyncColliders();
    void RefreshTouched();
    void SyncBodies(float dt);
    void PullBodies();
    void RebuildBody(Body& b);
    void MarkBodyDirty(Body& b);
    void FindPairs();
    void ForgetEnded();
    void Deliver();
    bool Live(uint32_t slot, uint64_t id) const {
        return slot < _colliders.size() && _colliders[slot] && _ids[slot] == id;
    }
    void DeliverTo(GameObject& receiverObject, uint32_t otherSlot, uint64_t otherId,
                   uint32_t selfSlot, uint64_t selfId);
};

}  // namespace engine
