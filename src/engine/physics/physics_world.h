// The physics system of one engine: rigid bodies on Bullet, trigger contacts and queries on our own
// uniform grid, both fed from the objects' transforms each fixed step. Add it with
// engine.AddSystem<PhysicsWorld>() before creating colliders. Never owns game objects. Its work is
// split by job: physics_world_colliders.cpp, _bodies.cpp, _contacts.cpp and _queries.cpp.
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
#include "engine/physics/collider_table.h"
#include "engine/physics/paged_array.h"
#include "engine/physics/physics.h"
#include "engine/physics/shapes.h"
#include "engine/physics/slot.h"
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
        using namespace physics;
        const size_t n = slots.size(), known = _table.size();
        const size_t listed = _moved.size();
        _moved.resize(listed + n);
        Slot* out = _moved.data() + listed;
        uint8_t* const flags = _table.flags.data();  // locals: see ColliderColumns
        Vector4* const pending = _table.pending.data();
        size_t i = 0;
        for (; i < n; ++i) {
            const Slot slot = slots[i];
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
                *out++ = slot;
            }
        }
        _moved.resize(static_cast<size_t>(out - _moved.data()));
        return i;
    }

    // ---- Inspection -------------------------------------------------------------------------
    // Every registered collider where the world last placed it, in creation order.
    void CollectDebugShapes(std::vector<DebugShape>& out) const;
    size_t colliderCount() const { return _table.count(); }
    // Colliders the slot arrays hold before they must grow (see GrowAhead).
    size_t colliderCapacity() { return std::min(_table.capacity(), _grid.capacity()); }
    size_t bodyCount() const { return _bodyCount; }
    // Pairs of colliders touching after the last step (triggers involved).
    size_t contactCount() const { return _previous.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    using Slot = physics::Slot;

    // Bad input, reported once each.
    enum ReportBit : uint32_t {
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
    uint32_t _reported = 0;
    void ReportOnce(uint32_t bit, const char* message);

    std::array<uint32_t, 32> _matrix;
    Vector3 _gravity{0.0f, -9.81f, 0.0f};

    // ---- Colliders (physics_world_colliders.cpp): the registry and its placement in the grid --
    physics::ColliderTable _table;
    size_t _slotsAtFrameEnd = 0;  // the table's size at the last frame's end (GrowAhead)
    size_t _growTo = 0;           // while the slot arrays grow ahead: the size they grow to
    std::vector<Slot> _touched;   // registered or changed since the last sync
    // What the last RefreshTouched saw: how many entries of _touched, and _moves then.
    size_t _refreshed = 0;
    uint64_t _refreshedMoves = 0;
    uint64_t _moves = 0;  // transform moves told to this world
    // The chains (see ColliderColumns::sameNext) whose transform moved since the last sync.
    std::vector<Slot> _moved;
    // Slots UnregisterShed freed whose grid entry and row wait to be cleared. Such a slot reads
    // as released: no collider, flags kBad (every walk over the grid skips kBad), so it is seen
    // by no query and no pair; the same slot may be listed again once reused and shed again.
    std::vector<Slot> _released;
    static constexpr size_t kReleasedPerFrame = 2048;
    size_t _releasedDone = 0;  // entries of _released already cleared
    // Entries of _released there at the last two frames' ends: a frame clears only those of the
    // one before the last, so a big death's shed slots wait out its own frame and the next (its
    // pick-ups' first), which have enough to do.
    std::array<size_t, 2> _releasedAt{};
    std::array<uint32_t, 32> _releasedInGrid{};  // of each layer's grid members
    bool Released(Slot s) const {
        return !_table.colliders[s] && (_table.flags[s] & physics::kBad);
    }
    // Clears the grid entry and row of a released slot (if it still is one).
    void FinishReleased(Slot s);
    // Clears up to `most` of the first `upTo` released slots, oldest first.
    void FinishReleased(size_t most, size_t upTo);
    // Grid members of `layer` that are not released.
    uint32_t LiveCount(int layer) const {
        return _grid.Count(layer) - _releasedInGrid[static_cast<size_t>(layer)];
    }
    std::array<uint32_t, 32> _triggerCount{};
    // Cells of 8: every cell border running hair crosses costs a relink, and halving those
    // (against 4) saves more at 65,000 segments than the wider cells add to the few queries.
    physics::UniformGrid _grid{8.0f};

    void Register(Collider& c);
    // `objectAlive` is false from a component's destructor, when the object may be half gone.
    void Unregister(Collider& c, bool objectAlive = true);
    // Out of the world as Unregister takes it, for a collider whose object is shed: dead to
    // queries and contacts at once, its slot freed in the same order, but its grid entry and its
    // table row are cleared later (FinishReleased), in a quieter frame.
    void UnregisterShed(Collider& c);
    void ColliderChanged(Collider& c);
    // Asks for what UnregisterShed(s) will touch, without waiting (see
    // Component::ReadAheadShed).
    void ReadAheadCollider(Slot s) const;
    void ColliderLayerChanged(Collider& c);
    // `cookie` is always t's observer cookie.
    void TransformMoved(const Transform& t, uint32_t cookie, bool rescaled) override {
        if (rescaled && (_table.flags[cookie] & physics::kLoneSphere))
            TakeLoneRadius(t, cookie);
        const Transform* one = &t;
        TransformsMoved({&one, 1});
    }
    // Notes each lone sphere's new centre and lists what moved.
    void TransformsMoved(std::span<const Transform* const> moved) override {
        using namespace physics;
        _moves += moved.size();
        const size_t listed = _moved.size();
        _moved.resize(listed + moved.size());
        Slot* out = _moved.data() + listed;
        uint8_t* const flags = _table.flags.data();  // locals: see ColliderColumns
        Vector4* const pending = _table.pending.data();
        for (const Transform* t : moved) {
            const Slot cookie = t->observerCookie();
            const uint8_t f = flags[cookie];
            if (f & kLoneSphere) {
                const Vector3& p = t->position();
                pending[cookie].x = p.x;
                pending[cookie].y = p.y;
                pending[cookie].z = p.z;
            }
            if (!(f & kQueued)) {
                flags[cookie] = static_cast<uint8_t>(f | kQueued);
                *out++ = cookie;
            }
        }
        _moved.resize(static_cast<size_t>(out - _moved.data()));
    }
    void Observe(Slot s);
    void StopObserving(Slot s);
    // Sets or clears kLoneSphere on the chain that starts at `head`.
    void RefreshLone(Slot head);
    // A lone sphere's world radius into `pending`, and into its layer's reach in the grid
    // (the sync moves lone spheres without widening it). The scale lives outside the
    // transform's first cache line: it is read only when it may have changed.
    void TakeLoneRadius(const Transform& t, Slot s) {
        const Vector3 sc = glm::abs(t.lossyScale());
        const float r = _table.local[s].radius * std::max(std::max(sc.x, sc.y), sc.z);
        _table.pending[s].w = r;
        _grid.Widen(s, r);
    }
    void UpdateCollider(Slot s);
    // `store`: keep the shape in `shapes` too (lone spheres need not, see ShapeOf).
    void PlaceSphere(Slot s, const Vector3& center, float radius, bool store = true);
    // Puts a placed shape's bounds in the grid, or keeps it out while it is not finite.
    void Place(Slot s, bool finite, const physics::Aabb& bounds);
    // The shape as the last sync placed it. A lone sphere's is not stored: its grid bounds say
    // it all, and not writing it saves a cache line a hair segment every step.
    physics::WorldShape ShapeOf(Slot s) const {
        if (!(_table.flags[s] & physics::kLoneSphere))
            return _table.shapes[s];
        const physics::Aabb& b = _grid.BoundsOf(s);
        return physics::WorldShape::Sphere((b.min + b.max) * 0.5f, (b.max.x - b.min.x) * 0.5f);
    }
    void SyncColliders();
    // At the end of a frame: grows the slot arrays while the room left is small.
    void GrowAhead();
    // Then the bodies' arrays, in frames where the slot arrays have room.
    void GrowBodiesAhead();
    size_t _bodiesGrowTo = 0;  // while the bodies' arrays grow ahead: the size they grow to
    // Places the touched colliders whose transforms changed since they were placed, so that a
    // query between syncs sees them where they are.
    void RefreshTouched();

    // ---- Bodies (physics_world_bodies.cpp): rigid bodies and static solids on Bullet ---------
    struct Body {
        Rigidbody* rb = nullptr;
        Transform* transform = nullptr;
        int32_t handle = -1;   // Bullet body, or -1 when it needs none
        uint32_t stamp = 0;    // transform stamp after our last write
        bool dirty = false;    // description changed: rebuild the Bullet body
        bool stepped = false;  // listed in _stepped
        bool restore = false;  // the transform was given a non-finite place: write ours back
        bool solid = false;    // has solid parts, whose size follows the scale
        // Triggers alone, never turning and never falling (a dropped pick-up): Bullet would
        // only move it by its velocity, so the step does that itself with the same float
        // operations, and Bullet never holds it. Its pose is then prePosition and preRotation.
        bool free = false;
        // Kinematic with no solid part when it registered, and nothing changed since: its first
        // step has no Bullet body to make and need not look at its object (a match's 18,000 hair
        // segments, all in one step otherwise). At the end of the frame it registered in it
        // takes its transform's stamp and leaves the step list (SettleRegistered).
        bool settled = false;
        bool asleep = false;  // a free body asleep, as Bullet would have put it to sleep
        float idle = 0.0f;    // seconds a free body has been slow with nothing waking it
        int layer = 0;
        Vector3 scale{1.0f};
        Vector3 velocity{0.0f};  // a free body's velocity after its last step
        Vector3 prePosition{0.0f};
        Quaternion preRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    // In pages that never move: growing a long match's tens of thousands copies none of them.
    physics::PagedArray<Body> _bodies;
    // Bodies the step must visit: those with a Bullet body, free ones or a pending rebuild.
    // Kinematic trigger-only bodies (hair segments) stay out of the loop.
    std::vector<Slot> _stepped;
    std::vector<Slot> _freeBodies;
    size_t _bodyCount = 0;
    // Colliders that are static Bullet objects (ColliderColumns::statics).
    std::vector<Slot> _solidStatics;
    std::unique_ptr<physics::BulletWorld> _bullet;

    void RegisterBody(Rigidbody& rb);
    // At the end of a frame: the settled bodies registered in it take their transforms' stamps
    // and leave the step list, as their first step would have done. The loading frame's thousands
    // of hair segments then cost the first frame of play nothing.
    void SettleRegistered();
    size_t _settling = 0;  // settled bodies registered since the last SettleRegistered
    // `objectAlive` is false from a component's destructor, or when the object leaves with all
    // its colliders (a shed): then no collider is left whose attachment to refresh.
    void UnregisterBody(Rigidbody& rb, bool objectAlive = true);
    void BodyChanged(Rigidbody& rb);
    void ReadAheadBody(Slot s) const;
    // Colliders of `go` whose attachment may have changed with a body coming or going.
    void RefreshAttachments(GameObject& go);
    std::vector<Collider*> _attachScratch;  // RefreshAttachments's list, kept for its memory
    // Keeps a solid collider's Bullet role (part of its body, or a static object) in line.
    void UpdateSolidRole(Slot s);
    void MarkOwnBodyDirty(Slot s);
    void MarkBodyDirty(Body& b);
    // Ends a collider's role as a static Bullet object.
    void DropStatic(Slot s);
    // Destroys a collider's built static Bullet object, which the next step builds again.
    void RebuildStatic(Slot s);
    void SyncStatics();
    void SyncBodies(float dt);
    void PullBodies(float dt);
    void RebuildBody(Body& b);
    // A free body's step, as Bullet's would go for it: its velocity set, then it moves.
    void SyncFreeBody(Body& b, bool moved, const Vector3& p, const Quaternion& q, float dt);
    void StepFreeBody(Body& b, float dt);

    // ---- Contacts (physics_world_contacts.cpp) -----------------------------------------------
    struct Pair {
        uint64_t a, b;  // ids, a < b
        Slot sa, sb;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    std::vector<Pair> _current, _previous, _begins;
    std::vector<uint64_t> _endedIds;  // colliders unregistered since the last step
    bool _steppedThisFrame = false;
    std::vector<Ref<Component>> _receivers;
    bool _delivering = false;

    void FindPairs();
    void ForgetEnded();
    void Deliver();
    bool Live(Slot s, uint64_t id) const {
        return s < _table.size() && _table.colliders[s] && _table.ids[s] == id;
    }
    void DeliverTo(GameObject& receiverObject, Slot otherSlot, uint64_t otherId, Slot selfSlot,
                   uint64_t selfId);

    // ---- Queries (physics_world_queries.cpp) -------------------------------------------------
    std::vector<Slot> _scratch;
    std::vector<std::pair<Slot, RaycastHit>> _hitScratch;
};

}  // namespace engine
