// The system: configuration, the order of the fixed step, and the world's end. The jobs live in
// files of their own: physics_world_colliders.cpp (the registry and the grid), _bodies.cpp
// (Bullet), _contacts.cpp (trigger pairs and their delivery) and _queries.cpp.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/placement.h"
#include "engine/physics/rigidbody.h"

namespace engine {

PhysicsWorld::PhysicsWorld() {
    _matrix.fill(0xFFFFFFFFu);
    _bullet = std::make_unique<physics::BulletWorld>(_matrix);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not call back into it.
    for (Slot s = 0; s < _table.size(); ++s)
        if (Collider* c = _table.colliders[s]) {
            c->_world = nullptr;
            c->_slot = physics::kNoSlot;
            _table.transforms[s]->SetObserver(nullptr, 0);
        }
    _bodies.ForEach([](Body& b) {
        if (b.rb) {
            b.rb->_world = nullptr;
            b.rb->_slot = physics::kNoSlot;
        }
    });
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
    if (!physics::Finite(g)) {
        ReportOnce(kReportBadGravity, "gravity must be finite; kept the old value");
        return;
    }
    _gravity = g;
    _bullet->SetGravity(g);
}

// ---- The step ------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    if (_delivering)
        return;
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        ReportOnce(kReportBadStep, "a fixed step needs a positive time; step skipped");
        return;
    }
    _steppedThisFrame = true;
    ForgetEnded();
    SyncStatics();
    SyncBodies(dt);
    _bullet->Step(dt);
    PullBodies(dt);
    SyncColliders();
    FindPairs();
    _begins.clear();
    std::set_difference(_current.begin(), _current.end(), _previous.begin(), _previous.end(),
                        std::back_inserter(_begins));
    _previous.swap(_current);
    Deliver();
}

void PhysicsWorld::EndOfFrame() {
    // Frames without a fixed step (a paused game) must not pile these up. After a step, those
    // ended since wait for the next step, which forgets them first anyway: a big death's
    // thousands of ended colliders are then sorted out in the frame after it, not on top of it.
    if (!_delivering && !_steppedThisFrame)
        ForgetEnded();
    _steppedThisFrame = false;
    if (_touched.size() > 1024 + _table.count() / 4)
        SyncColliders();
    SettleRegistered();
    // A big death's thousands of shed segments, a couple of thousand a frame.
    FinishReleased(kReleasedPerFrame, _releasedAt[1]);
    _releasedAt[1] = _released.empty() ? 0 : _releasedAt[0];
    _releasedAt[0] = _released.size();
    GrowAhead();
}

void PhysicsWorld::GrowAhead() {
    // A big death registers a thousand pick-ups in one frame, before its hair's slots are freed.
    // Growing every slot array then (copies, and fresh pages: milliseconds) would land on the
    // match's costliest frame. Kept half as large again as in use, they grow ahead instead, one
    // array at the end of each frame that added few slots.
    constexpr size_t kSlack = 2048;
    constexpr size_t kQuietFrame = 256;
    const size_t size = _table.size();
    const size_t added = size - std::min(size, _slotsAtFrameEnd);
    _slotsAtFrameEnd = size;
    if (added > kQuietFrame)
        return;
    // Room to release every slot in one shed, so that a big death's shed never grows the list.
    if (_released.capacity() < _table.capacity())
        _released.reserve(_table.capacity());
    // The slot arrays grow with the lists no longer than the slots: the colliders gone since the
    // last step (all of a big death's hair at once), the static solids and the queries' answers.
    if (_growTo == 0) {
        const size_t wanted = size + size / 2 + kSlack;
        if (_table.capacity() >= wanted && _grid.capacity() >= wanted &&
            physics::LeastCapacity(_endedIds, _solidStatics, _scratch) >= wanted) {
            GrowBodiesAhead();
            return;
        }
        _growTo = 2 * size + kSlack;
    }
    if (!_table.ReserveOne(_growTo) && !_grid.ReserveOne(_growTo) &&
        !physics::ReserveFirstShort(_growTo, _endedIds, _solidStatics, _scratch))
        _growTo = 0;
}

void PhysicsWorld::GrowBodiesAhead() {
    // The bodies' arrays likewise, with the lists no longer than them (the stepped and the free
    // ones), so that a body going or coming in play never grows one.
    constexpr size_t kSlack = 256;
    const size_t size = _bodies.size();
    if (_bodiesGrowTo == 0) {
        if (physics::LeastCapacity(_bodies, _stepped, _freeBodies) >= size + size / 2 + kSlack) {
            _grid.GrowListsAhead();
            return;
        }
        _bodiesGrowTo = 2 * size + kSlack;
    }
    if (!physics::ReserveFirstShort(_bodiesGrowTo, _bodies, _stepped, _freeBodies))
        _bodiesGrowTo = 0;
}

void PhysicsWorld::SyncTransforms() {
    SyncColliders();
}

}  // namespace engine
