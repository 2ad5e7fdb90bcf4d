// Trigger contacts: the pairs touching after a step, found on the grid layer by layer, and the
// begun ones delivered to both colliders' objects.
#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"

namespace engine {

using namespace physics;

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

void PhysicsWorld::FindPairs() {
    _current.clear();
    const uint8_t* const flags = _table.flags.data();
    const uint64_t* const ids = _table.ids.data();
    const void* const* const owners = _table.owners.data();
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
            const bool aSmall = LiveCount(la) <= LiveCount(lb);
            const int small = aSmall ? la : lb;
            const int other = aSmall ? lb : la;
            const uint32_t otherTriggers = aSmall ? tb : ta;
            const bool same = la == lb;
            for (const Slot i : _grid.Members(small)) {
                const uint8_t fi = flags[i];
                if (fi & kBad)
                    continue;
                const bool ti = fi & kTrigger;
                if (!ti && otherTriggers == 0)
                    continue;
                const uint64_t idi = ids[i];
                const void* owner = owners[i];
                const WorldShape si = ShapeOf(i);
                _grid.QueryLayer(_grid.BoundsOf(i), other, [&](Slot j) {
                    if (j == i || (same && ids[j] < idi))
                        return;
                    if (!ti && !(flags[j] & kTrigger))
                        return;
                    if ((flags[j] & kBad) || owners[j] == owner)
                        return;
                    if (!Overlap(si, ShapeOf(j)))
                        return;
                    if (idi < ids[j]) {
                        _current.push_back({idi, ids[j], i, j});
                    } else {
                        _current.push_back({ids[j], idi, j, i});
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
        if (GameObject& a = *_table.objects[p.sa]; a.hearsTriggers())
            DeliverTo(a, p.sb, p.b, p.sa, p.a);
        if (!Live(p.sa, p.a) || !Live(p.sb, p.b))
            continue;
        if (GameObject& b = *_table.objects[p.sb]; b.hearsTriggers())
            DeliverTo(b, p.sa, p.a, p.sb, p.b);
    }
    _delivering = false;
}

void PhysicsWorld::DeliverTo(GameObject& receiver, Slot otherSlot, uint64_t otherId, Slot selfSlot,
                             uint64_t selfId) {
    // Handlers may add, remove or disable anything: take the list first, check before each call.
    // Only the components with a handler of their own: most of a contact's objects (a hair
    // segment, a pick-up's parts) have none.
    _receivers.clear();
    for (const auto& c : receiver.components())
        if (c->receivesTriggers())
            _receivers.emplace_back(c.get());
    for (size_t i = 0; i < _receivers.size(); ++i) {
        if (!Live(selfSlot, selfId) || !Live(otherSlot, otherId))
            return;
        if (Component* c = _receivers[i].get())
            c->OnTriggerEnter(*_table.colliders[otherSlot]);
    }
}

}  // namespace engine
