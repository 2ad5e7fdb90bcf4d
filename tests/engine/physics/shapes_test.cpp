/*
 * Checks overlap, bounds, sweep and closest-point queries on spheres, capsules and boxes against
 * answers worked out by hand. The tests call free functions on shapes built in place, so they need
 * no scene or world and share only the constants below. Overlap cases run from a table, while
 * sweeps push a box along a unit direction and compare distance, point and normal. Many cases come
 * in pairs, one just inside the limit and one just outside, so an error in either direction shows
 * up.
 */
#include "engine/physics/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include "expect_near.h"

namespace engine::physics {
namespace {

constexpr testing_support::VectorNear ExpectNear{1e-3f};

// The scalar part comes first, so this is no rotation.
const Quaternion kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

struct OverlapCase {
    const char* name;
    WorldShape a, b;
    bool overlap;
};

TEST(Shapes, OverlapTestsAgreeOnTouchingAndSeparatedPairsOfEveryKind) {
    const Quaternion turned = AngleAxis(45.0f, {0, 1, 0});
    // Exact touching counts as overlap: radii 0.25 + 0.25 equal the 0.5 between centres. The
    // turned unit box reaches sqrt(2) = 1.414 along x, so two boxes meet below 2.414, between the
    // 2.35 and 2.45 used here. The capsule beside the box edge is only 0.2 away on x and on z, but
    // 0.283 diagonally, which exceeds its radius of 0.25; testing the axes separately would
    // wrongly report a hit.
    const OverlapCase cases[] = {
        {"spheres touching", WorldShape::Sphere({0, 0, 0}, 0.25f),
         WorldShape::Sphere({0.5f, 0, 0}, 0.25f), true},
        {"spheres apart", WorldShape::Sphere({0, 0, 0}, 0.25f),
         WorldShape::Sphere({0.51f, 0, 0}, 0.25f), false},
        {"sphere beside capsule", WorldShape::Sphere({0.9f, 1, 0}, 0.45f),
         WorldShape::Capsule({0, 0.5f, 0}, {0, 1.5f, 0}, 0.5f), true},
        {"sphere above capsule cap", WorldShape::Sphere({0, 2.6f, 0}, 0.5f),
         WorldShape::Capsule({0, 0.5f, 0}, {0, 1.5f, 0}, 0.5f), false},
        {"crossed capsules", WorldShape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f),
         WorldShape::Capsule({0, 0.15f, -1}, {0, 0.15f, 1}, 0.1f), true},
        {"parallel capsules apart", WorldShape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f),
         WorldShape::Capsule({-1, 0.25f, 0}, {1, 0.25f, 0}, 0.1f), false},
        {"sphere near turned box corner", WorldShape::Sphere({1.1f, 0, 0}, 0.05f),
         WorldShape::Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, turned), false},
        {"sphere on turned box corner", WorldShape::Sphere({0.75f, 0, 0}, 0.05f),
         WorldShape::Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, turned), true},
        {"capsule through flat box", WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.1f),
         WorldShape::Box({0, 0, 0}, {2, 0, 1}, kIdentity), true},
        {"capsule beside box edge", WorldShape::Capsule({1.2f, -1, 1.2f}, {1.2f, 1, 1.2f}, 0.25f),
         WorldShape::Box({0, 0, 0}, {1, 1, 1}, kIdentity), false},
        {"boxes edge to edge turned", WorldShape::Box({0, 0, 0}, {1, 1, 1}, kIdentity),
         WorldShape::Box({2.45f, 0, 0}, {1, 1, 1}, turned), false},
        {"boxes overlapping turned", WorldShape::Box({0, 0, 0}, {1, 1, 1}, kIdentity),
         WorldShape::Box({2.35f, 0, 0}, {1, 1, 1}, turned), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Overlap(c.a, c.b), c.overlap) << c.name;
        // The answer must not depend on which kind of shape is passed first.
        EXPECT_EQ(Overlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(Shapes, BoundsCoverTurnedBoxesAndCapsules) {
    // The quarter turn swaps the x and z half extents, so the flat side now faces x and the bounds
    // have zero width there.
    const Aabb b = WorldShape::Box({1, 0, 0}, {1, 0.5f, 0}, AngleAxis(90.0f, {0, 1, 0})).Bounds();
    ExpectNear(b.min, {1, -0.5f, -1});
    ExpectNear(b.max, {1, 0.5f, 1});
    const Aabb c = WorldShape::Capsule({0, 0, 0}, {2, 0, 0}, 0.5f).Bounds();
    ExpectNear(c.min, {-0.5f, -0.5f, -0.5f});
    ExpectNear(c.max, {2.5f, 0.5f, 0.5f});
}

TEST(Shapes, SweepMeetsSphereAtItsSurfaceWithOutwardNormal) {
    const SweptBox box{{0, 0, 0}, {0.5f, 0.5f, 0.5f}, kIdentity};
    const auto hit = SweepBox(box, {0, 0, 1}, 10.0f, WorldShape::Sphere({0, 0, 5}, 1.0f));
    // Stops the test on a miss, before the result is dereferenced below.
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
    ExpectNear(hit->point, {0, 0, 4});
    ExpectNear(hit->normal, {0, 0, -1});
    // Contact comes at 5 - 1 - 0.5 = 3.5, so a sweep of 3.4 ends short of it.
    EXPECT_FALSE(SweepBox(box, {0, 0, 1}, 3.4f, WorldShape::Sphere({0, 0, 5}, 1.0f)));
}

TEST(Shapes, SweepMeetsSphereOnTheRoundedEdgeOfTheBox) {
    // The sphere passes the box's edge at x = 0.5 + r*cos45: only the rounded edge touches it.
    const SweptBox box{{0, 0, 0}, {0.5f, 0.5f, 0.5f}, kIdentity};
    const float r = 0.5f;
    const float x = 0.5f + r * 0.70710678f;
    const auto hit = SweepBox(box, {0, 0, 1}, 10.0f, WorldShape::Sphere({x, 0, 5}, r));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.0f - 0.5f - r * 0.70710678f, 1e-3f);
    ExpectNear(hit->normal, {-0.70710678f, 0, -0.70710678f});
    // The centre is now 0.654 beyond the box's side, more than the radius of 0.5.
    EXPECT_FALSE(SweepBox(box, {0, 0, 1}, 10.0f, WorldShape::Sphere({x + 0.3f, 0, 5}, r)));
}

TEST(Shapes, FlatTurnedBoxSweepsOntoASegmentBesideItsPath) {
    // The half extents the bots use: 2 across, 0 high, 1 deep, turned to face +x.
    const SweptBox box{{0, 0, 0}, {2, 0, 1}, AngleAxis(90.0f, {0, 1, 0})};
    // Turned, the box reaches 2 along z and 1 along x, so a centre at z = 1.5 meets the flat front
    // face. At z = 2.3 it lies 0.3 past the end, beyond the radius of 0.25.
    const auto hit = SweepBox(box, {1, 0, 0}, 4.0f, WorldShape::Sphere({3.5f, 0, 1.5f}, 0.25f));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.5f - 1.0f - 0.25f, 1e-4f);
    ExpectNear(hit->normal, {-1, 0, 0});
    EXPECT_FALSE(SweepBox(box, {1, 0, 0}, 4.0f, WorldShape::Sphere({3.5f, 0, 2.3f}, 0.25f)));
}

TEST(Shapes, SweepMeetsCapsulesAndBoxesAtTheFirstContact) {
    const SweptBox box{{0, 0, 0}, {0.5f, 0.5f, 0.5f}, kIdentity};
    const auto cap =
        SweepBox(box, {1, 0, 0}, 10.0f, WorldShape::Capsule({4, -2, 0}, {4, 2, 0}, 0.5f));
    ASSERT_TRUE(cap);
    EXPECT_NEAR(cap->distance, 3.0f, 1e-3f);
    ExpectNear(cap->normal, {-1, 0, 0});
    // Only x is really checked: the face meets the capsule along a line, so y and z are compared
    // with themselves.
    ExpectNear(cap->point, {3.5f, cap->point.y, cap->point.z});

    const auto other =
        SweepBox(box, {1, 0, 0}, 10.0f, WorldShape::Box({4, 0.2f, 0}, {1, 1, 1}, kIdentity));
    ASSERT_TRUE(other);
    EXPECT_NEAR(other->distance, 2.5f, 1e-4f);
    ExpectNear(other->normal, {-1, 0, 0});
    EXPECT_NEAR(other->point.x, 3.0f, 1e-4f);

    // A box turned 45 degrees is first met by its corner.
    const auto corner = SweepBox(
        box, {1, 0, 0}, 10.0f, WorldShape::Box({4, 0, 0}, {1, 1, 1}, AngleAxis(45.0f, {0, 1, 0})));
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->distance, 4.0f - std::sqrt(2.0f) - 0.5f, 1e-3f);
    EXPECT_FALSE(SweepBox(box, {0, 0, 1}, 10.0f, WorldShape::Box({4, 0, 0}, {1, 1, 1}, kIdentity)));
}

TEST(Shapes, SegmentBoxDistanceFindsEdgeToEdgeClosestPoints) {
    Vector3 s, b;
    // A segment along y at x = z = 1.5 is nearest to the box's edge x = z = 1.
    const float d2 = ClosestSegmentAabb({1.5f, -3, 1.5f}, {1.5f, 3, 1.5f}, {1, 1, 1}, s, b);
    // The function returns the squared distance, hence the root; the gaps are 0.5 on x and 0.5 on
    // z.
    EXPECT_NEAR(std::sqrt(d2), 0.5f * std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.z, 1.0f, 1e-5f);
    // Skew to the edge: closest points are the edge's and the segment's crossing points.
    const float e2 = ClosestSegmentAabb({2, -1, 1.5f}, {0, 1, 2.5f}, {1, 1, 1}, s, b);
    // The returned distance must agree with the two returned points. Here they are (1.4, -0.4,
    // 1.8) and (1, -0.4, 1), giving 0.16 + 0.64 = 0.8 squared.
    EXPECT_NEAR(std::sqrt(e2), glm::length(s - b), 1e-4f);
    EXPECT_LE(std::abs(b.x), 1.0f + 1e-5f);
    EXPECT_NEAR(b.z, 1.0f, 1e-5f);
    // A segment passing through the box gives exactly zero, so no tolerance is used.
    EXPECT_EQ(ClosestSegmentAabb({-2, 0, 0}, {2, 0, 0}, {1, 1, 1}, s, b), 0.0f);
}

TEST(Shapes, ClosestPointStaysInsideSolidsAndSnapsOutsidePointsToTheSurface) {
    const WorldShape sphere = WorldShape::Sphere({0, 0, 0}, 1.0f);
    // A point inside a solid comes back unchanged rather than being pushed to the surface.
    ExpectNear(ClosestPoint(sphere, {0.2f, 0, 0}), {0.2f, 0, 0});
    ExpectNear(ClosestPoint(sphere, {3, 0, 0}), {1, 0, 0});
    const WorldShape box = WorldShape::Box({0, 0, 0}, {1, 1, 1}, AngleAxis(90.0f, {0, 1, 0}));
    ExpectNear(ClosestPoint(box, {5, 0.5f, 0}), {1, 0.5f, 0});
}

}  // namespace
}  // namespace engine::physics
