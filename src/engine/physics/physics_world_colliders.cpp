// The collider registry: colliders in and out of the table, the chains of colliders sharing a
// transform, and each collider's placement in the grid, brought up to date by the sync.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/float4.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/placement.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace physics;

void PhysicsWorld::Register(Collider& c) {
    if (c._slot != kNoSlot)
        return;
    const Slot s = _table.Add();
    FinishReleased(s);  // a slot freed by a shed, its row not yet cleared
    _table.colliders[s] = &c;
    _table.transforms[s] = &c.transform();
    _table.objects[s] = &c.gameObject();
    _table.ids[s] = c._id;
    _table.flags[s] = c._isTrigger ? kTrigger : kSolid;
    _table.local[s] = c._local;
    Rigidbody* attached = c.attachedRigidbody();
    _table.owners[s] = attached ? static_cast<const void*>(attached) : &c.gameObject();
    c._world = this;
    c._slot = s;

    const int layer = c.gameObject().layer();
    _grid.Insert(s, layer, Aabb{});
    if (c._isTrigger)
        ++_triggerCount[static_cast<size_t>(layer)];
    Observe(s);
    UpdateCollider(s);
    _touched.push_back(s);
    _table.flags[s] |= kTouched;
    UpdateSolidRole(s);
}

void PhysicsWorld::Observe(Slot s) {
    Transform& t = *_table.transforms[s];
    assert(!t.observer() || t.observer() == this);
    if (t.observer() == this) {
        const Slot head = t.observerCookie();
        _table.sameNext[s] = _table.sameNext[head];
        _table.sameNext[head] = s;
        RefreshLone(head);
    } else {
        _table.sameNext[s] = kNoSlot;
        t.SetObserver(this, s);
        RefreshLone(s);
    }
}

void PhysicsWorld::RefreshLone(Slot head) {
    const LocalShape& local = _table.local[head];
    const bool lone = _table.sameNext[head] == kNoSlot && local.kind == ShapeKind::Sphere &&
                      local.center == Vector3(0.0f);
    uint8_t& flags = _table.flags[head];
    if (!lone && (flags & kLoneSphere))
        _table.shapes[head] = ShapeOf(head);  // stored again from here on
    flags = static_cast<uint8_t>(lone ? flags | kLoneSphere : flags & ~kLoneSphere);
    if (lone) {
        const Transform& t = *_table.transforms[head];
        _table.pending[head] = Vector4(t.position(), 0.0f);
        TakeLoneRadius(t, head);
    }
}

void PhysicsWorld::StopObserving(Slot s) {
    Transform& t = *_table.transforms[s];
    const Slot head = t.observerCookie();
    const Slot next = _table.sameNext[s];
    _table.sameNext[s] = kNoSlot;
    if (head != s) {
        Slot at = head;
        while (_table.sameNext[at] != s)
            at = _table.sameNext[at];
        _table.sameNext[at] = next;
        RefreshLone(head);
        return;
    }
    if (next == kNoSlot) {
        t.SetObserver(nullptr, 0);
        return;
    }
    t.SetObserver(this, next);
    RefreshLone(next);
    // The chain's new head takes over a pending move.
    if (_table.flags[s] & kQueued)
        TransformMoved(t, next, true);
}

void PhysicsWorld::Unregister(Collider& c, bool objectAlive) {
    const Slot s = c._slot;
    if (s == kNoSlot)
        return;
    assert(_table.colliders[s] == &c);
    if (_table.flags[s] & kTrigger)
        --_triggerCount[static_cast<size_t>(_grid.LayerOf(s))];
    _grid.Remove(s);
    StopObserving(s);
    if ((_table.flags[s] & kSolid) && objectAlive)
        MarkOwnBodyDirty(s);
    DropStatic(s);
    _endedIds.push_back(_table.ids[s]);
    _table.Remove(s);
    c._slot = kNoSlot;
    c._world = nullptr;
}

void PhysicsWorld::UnregisterShed(Collider& c) {
    const Slot s = c._slot;
    if (s == kNoSlot)
        return;
    // A solid collider may be a static Bullet object or part of a body: the whole way out.
    if (!(_table.flags[s] & kTrigger)) {
        Unregister(c);
        return;
    }
    assert(_table.colliders[s] == &c && _table.statics[s] == kNoStatic);
    const auto layer = static_cast<size_t>(_grid.LayerOf(s));
    --_triggerCount[layer];
    ++_releasedInGrid[layer];
    StopObserving(s);
    _endedIds.push_back(_table.ids[s]);
    // What every later use of the slot looks at first (see Released).
    _table.colliders[s] = nullptr;
    _table.flags[s] = kBad;
    _table.Release(s);
    _released.push_back(s);
    c._slot = kNoSlot;
    c._world = nullptr;
}

void PhysicsWorld::FinishReleased(Slot s) {
    if (!Released(s))
        return;
    if (_grid.Contains(s))
        --_releasedInGrid[static_cast<size_t>(_grid.LayerOf(s))];
    _grid.Remove(s);
    _table.Reset(s);
}

void PhysicsWorld::FinishReleased(size_t most, size_t upTo) {
    const size_t end = std::min(std::min(_released.size(), upTo), _releasedDone + most);
    for (; _releasedDone < end; ++_releasedDone)
        FinishReleased(_released[_releasedDone]);
    if (_releasedDone == _released.size()) {
        _released.clear();
        _releasedDone = 0;
    }
}

void PhysicsWorld::ReadAheadCollider(Slot s) const {
    ReadAheadEntry(s, _table.colliders, _table.flags, _table.ids, _table.sameNext);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    const Slot s = c._slot;
    const bool wasTrigger = _table.flags[s] & kTrigger;
    if (wasTrigger != c._isTrigger) {
        auto& count = _triggerCount[static_cast<size_t>(_grid.LayerOf(s))];
        if (c._isTrigger) {
            ++count;
        } else {
            --count;
        }
        _table.flags[s] = static_cast<uint8_t>((_table.flags[s] & ~(kTrigger | kSolid)) |
                                               (c._isTrigger ? kTrigger : kSolid));
    }
    const LocalShape& was = _table.local[s];
    const bool shapeChanged = was.center != c._local.center || was.radius != c._local.radius ||
                              was.size != c._local.size || was.height != c._local.height ||
                              was.direction != c._local.direction;
    _table.local[s] = c._local;
    RefreshLone(_table.transforms[s]->observerCookie());
    UpdateCollider(s);
    _touched.push_back(s);
    _table.flags[s] |= kTouched;
    if (shapeChanged || wasTrigger != c._isTrigger) {
        // The Bullet side is rebuilt lazily in the next step.
        RebuildStatic(s);
        MarkOwnBodyDirty(s);
    }
    UpdateSolidRole(s);
}

void PhysicsWorld::ColliderLayerChanged(Collider& c) {
    const Slot s = c._slot;
    const int layer = _table.objects[s]->layer();
    if (layer == _grid.LayerOf(s))
        return;
    if (_table.flags[s] & kTrigger) {
        --_triggerCount[static_cast<size_t>(_grid.LayerOf(s))];
        ++_triggerCount[static_cast<size_t>(layer)];
    }
    _grid.SetLayer(s, layer);
    RebuildStatic(s);
}

void PhysicsWorld::UpdateCollider(Slot s) {
    const Transform& t = *_table.transforms[s];
    Vector3 p, sc;
    Quaternion q;
    Placement(t, p, q, sc);
    _table.stamps[s] = t.changeStamp();
    const LocalShape& local = _table.local[s];
    if (local.kind == ShapeKind::Sphere && local.center == Vector3(0.0f)) {
        const Vector3 as = glm::abs(sc);
        PlaceSphere(s, p, local.radius * std::max(std::max(as.x, as.y), as.z));
        return;
    }
    WorldShape& shape = _table.shapes[s];
    shape = PlaceShape(local, p, q, sc);
    Place(s, shape.IsFinite(), shape.Bounds());
}

void PhysicsWorld::PlaceSphere(Slot s, const Vector3& center, float radius, bool store) {
    // Hair segments: the common case, kept in registers.
    if (store) {
        WorldShape& shape = _table.shapes[s];
        shape.kind = ShapeKind::Sphere;
        shape.center = center;
        shape.radius = radius;
    }
    Place(s, Finite(center) && std::isfinite(radius),
          Aabb{center - Vector3(radius), center + Vector3(radius)});
}

void PhysicsWorld::Place(Slot s, bool finite, const Aabb& bounds) {
    uint8_t& flags = _table.flags[s];
    if (finite) {
        flags &= static_cast<uint8_t>(~kBad);
        _grid.Move(s, bounds);
        return;
    }
    if (!(flags & kBad)) {
        ReportOnce(kReportBadPlacement,
                   "a collider's placement is not finite; it touches nothing until it is");
    }
    flags |= kBad;
    const float nan = std::nanf("");
    _grid.Move(s, Aabb{Vector3(nan), Vector3(nan)});
}

void PhysicsWorld::SyncColliders() {
    // Only what moved since the last sync; the transforms told us. Locals: see ColliderColumns.
    uint8_t* flags = _table.flags.data();
    const Vector4* const pending = _table.pending.data();
    const Slot* const moved = _moved.data();
    const size_t count = _moved.size();
    UniformGrid::SphereMoves spheres(_grid);
    for (size_t i = 0; i < count; ++i) {
        const Slot h = moved[i];
        const uint8_t f = flags[h];
        flags[h] = static_cast<uint8_t>(f & ~kQueued);
        // A hair segment's case in one test: listed, a lone sphere, placed well last time.
        if ((f & (kQueued | kLoneSphere | kBad)) == (kQueued | kLoneSphere) &&
            spheres.Move(h, Load4(&pending[h].x)))
            continue;
        if (!(f & kQueued))
            continue;  // unregistered since it moved (which clears the flags)
        if (f & kLoneSphere) {
            const Vector4& p = pending[h];
            PlaceSphere(h, Vector3(p), p.w, false);
            continue;
        }
        for (Slot s = h; s != kNoSlot; s = _table.sameNext[s])
            UpdateCollider(s);
        flags = _table.flags.data();
    }
    _moved.clear();
    RefreshTouched();
    _touched.clear();
    _refreshed = 0;
}

void PhysicsWorld::RefreshTouched() {
    // A frame that brings back hundreds of pick-ups queries hundreds of times between syncs,
    // with as many touched colliders. What the last call placed needs another look only if a
    // transform moved since, and every move is told to this world (a position batch tells its
    // moves when it ends, and nothing queries inside one); entries added since always do.
    const size_t from = _moves == _refreshedMoves ? std::min(_refreshed, _touched.size()) : 0;
    for (size_t i = from; i < _touched.size(); ++i) {
        const Slot s = _touched[i];
        _table.flags[s] = static_cast<uint8_t>(_table.flags[s] & ~kTouched);
        if (_table.colliders[s] && _table.transforms[s]->changeStamp() != _table.stamps[s])
            UpdateCollider(s);
    }
    _refreshed = _touched.size();
    _refreshedMoves = _moves;
}

}  // namespace engine
