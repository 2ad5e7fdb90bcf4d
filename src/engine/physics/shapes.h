// Collision shapes in world space (sphere, capsule, oriented box) and the exact geometry the
// triggers and queries need: overlap tests, closest points and the sweep of a box. Pure math: never
// touches the scene, never allocates.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/core/math.h"

namespace engine::physics {

// Axis-aligned bounds.
struct Aabb {
    Vector3 min{0.0f};
    Vector3 max{0.0f};

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    bool IsFinite() const;
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 HalfSize() const { return (max - min) * 0.5f; }
};

enum class ShapeKind : uint8_t { Sphere, Capsule, Box };

// A shape as placed in the world. Every shape is a core (a point, a segment or a box) grown by
// `radius`: spheres and capsules have a radius, boxes have none.
struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vector3 center{0.0f};
    float radius = 0.0f;        // sphere, capsule
    Vector3 halfAxis{0.0f};     // capsule: from the centre to the centre of one end cap
    Vector3 halfExtents{0.0f};  // box
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};  // box

    static WorldShape Sphere(const Vector3& c, float r);
    static WorldShape Capsule(const Vector3& a, const Vector3& b, float r);
    static WorldShape Box(const Vector3& c, const Vector3& halfExtents, const Quaternion& q);

    // Inline: it runs for every moved collider every step.
    Aabb Bounds() const {
        switch (kind) {
            case ShapeKind::Sphere:
                return {center - Vector3(radius), center + Vector3(radius)};
            case ShapeKind::Capsule: {
                const Vector3 e = glm::abs(halfAxis) + Vector3(radius);
                return {center - e, center + e};
            }
            case ShapeKind::Box: {
                const glm::mat3 m = glm::mat3_cast(rotation);
                Vector3 e(0.0f);
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        e[i] += std::abs(m[j][i]) * halfExtents[j];
                return {center - e, center + e};
            }
        }
        return {};
    }
    bool IsFinite() const;
};

// The box that a sweep moves.
struct SweptBox {
    Vector3 center{0.0f};
    Vector3 halfExtents{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Where a sweep first touches a shape. `normal` is the hit shape's surface normal at `point`,
// pointing out of it (toward the box).
struct SweepContact {
    float distance = 0.0f;
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
};

// True when the two shapes share at least one point (touching counts).
bool Overlap(const WorldShape& a, const WorldShape& b);
// True when the shape and the sphere share at least one point; radius 0 tests a point.
bool OverlapSphere(const WorldShape& s, const Vector3& center, float radius);
// The point of the solid shape nearest to `p` (p itself when inside).
Vector3 ClosestPoint(const WorldShape& s, const Vector3& p);

// Moves `box` along the unit vector `direction` by up to `maxDistance` and reports the first
// contact with `shape`, or nothing. A shape that overlaps the box before it moves is not reported
// here; test that with Overlap first.
std::optional<SweepContact> SweepBox(const SweptBox& box, const Vector3& direction,
                                     float maxDistance, const WorldShape& shape);

// ---- Building blocks, exposed for the tests ------------------------------------------------
// Closest points of segments p1-q1 and p2-q2; returns the squared distance.
float ClosestSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2,
                            const Vector3& q2, Vector3& c1, Vector3& c2);
// Closest points of the segment a-b and the box of half extents h centred at the origin (box
// frame); returns the squared distance, 0 when they meet.
float ClosestSegmentAabb(const Vector3& a, const Vector3& b, const Vector3& h, Vector3& onSegment,
                         Vector3& onBox);

}  // namespace engine::physics
