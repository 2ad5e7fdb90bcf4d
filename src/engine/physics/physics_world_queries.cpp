// Scene queries on the grid (sphere overlaps, box sweeps) and the debug view's list of shapes.
// Results come in creation order of the colliders, sweeps nearest first.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/placement.h"

namespace engine {

using namespace physics;

// The grid yields candidates for the sphere's box, the exact test thins them, and the survivors
// wait in _scratch as slots until they are sorted and turned into pointers. An early return leaves
// the results empty, with nothing from an earlier call.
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
    // Colliders registered or changed since the last sync are placed again here if their transform
    // moved, so one created and then positioned in the same frame is found where it now stands.
    // This moves grid entries, so it must come before the query.
    RefreshTouched();
    const Aabb box{center - Vector3(radius), center + Vector3(radius)};
    _scratch.clear();
    _grid.Query(box, layerMask, [&](Slot j) {
        // kBad also marks a slot released by a shed, which can still be in the grid with a null
        // collider; without this test that null would reach the results.
        if (!(_table.flags[j] & kBad) && physics::OverlapSphere(ShapeOf(j), center, radius))
            _scratch.push_back(j);
    });
    // Slots are reused, so their order says nothing about age; the ids do.
    std::sort(_scratch.begin(), _scratch.end(),
              [this](Slot x, Slot y) { return _table.ids[x] < _table.ids[y]; });
    for (const Slot j : _scratch)
        results.push_back(_table.colliders[j]);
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
    return _grid.Any(box, layerMask, [&](Slot j) {
        return !(_table.flags[j] & kBad) && physics::OverlapSphere(ShapeOf(j), center, radius);
    });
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
    // The comparisons are negated so that a NaN length fails them too; direction has had no finite
    // check before this.
    if (!(len > 1e-6f) || !std::isfinite(len) || !(qlen > 1e-6f)) {
        ReportOnce(kReportBadDirection,
                   "BoxCastAll needs a direction and an orientation that are not zero; found "
                   "nothing");
        return 0;
    }
    // With a unit direction, maxDistance is a length in world units: (0, 0, 2) with 5 reaches 5,
    // not 10.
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
        // The zero case keeps an endless sweep valid, since 0 times infinity is NaN. Along (-1, 0,
        // 0) for 5, only min.x changes, dropping by 5.
        const float e = d[i] == 0.0f ? 0.0f : d[i] * maxDistance;
        if (e < 0.0f)
            sweep.min[i] += e;
        if (e > 0.0f)
            sweep.max[i] += e;
    }
    const float boxReach = glm::length(h);
    _hitScratch.clear();
    _grid.Query(sweep, layerMask, [&](Slot j) {
        if (_table.flags[j] & kBad)
            return;
        const WorldShape s = ShapeOf(j);
        // A shape already touching the box has no entry point, so it gets distance 0, a normal
        // against the sweep, and its own point closest to the box's centre.
        if (physics::Overlap(start, s)) {
            _hitScratch.push_back(
                {j, {_table.colliders[j], physics::ClosestPoint(s, center), -d, 0.0f}});
            return;
        }
        // Nothing lies farther than this along the sweep, which keeps endless sweeps finite.
        const Aabb& b = _grid.BoundsOf(j);
        // Centre distance plus both half diagonals: 10 apart, with 5 and 1, gives 16, so an
        // endless sweep is tested over 16.
        const float reach = glm::length(b.Center() - center) + glm::length(b.HalfSize()) + boxReach;
        const auto contact = physics::SweepBox(swept, d, std::min(maxDistance, reach), s);
        if (contact)
            _hitScratch.push_back(
                {j, {_table.colliders[j], contact->point, contact->normal, contact->distance}});
    });
    // Shapes overlapping the start all tie at distance 0, so the id decides; the slot travels
    // beside each hit for this.
    std::sort(_hitScratch.begin(), _hitScratch.end(), [this](const auto& x, const auto& y) {
        if (x.second.distance != y.second.distance)
            return x.second.distance < y.second.distance;
        return _table.ids[x.first] < _table.ids[y.first];
    });
    for (const auto& h2 : _hitScratch)
        results.push_back(h2.second);
    return results.size();
}

// Being const, it cannot call RefreshTouched as the queries do, and lists the shapes as the table
// holds them now.
void PhysicsWorld::CollectDebugShapes(std::vector<DebugShape>& out) const {
    out.clear();
    std::vector<Slot> order;
    for (Slot s = 0; s < _table.size(); ++s)
        if (_table.colliders[s] && !(_table.flags[s] & kBad))
            order.push_back(s);
    std::sort(order.begin(), order.end(),
              [this](Slot x, Slot y) { return _table.ids[x] < _table.ids[y]; });
    for (const Slot s : order)
        out.push_back({ShapeOf(s), (_table.flags[s] & kTrigger) != 0, _grid.LayerOf(s)});
}

}  // namespace engine
