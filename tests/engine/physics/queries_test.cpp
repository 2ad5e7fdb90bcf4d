/*
 * Checks the sphere overlap, sphere check, box sweep and debug listing of the physics world,
 * partly on small hand-placed scenes and partly against brute-force scans. The hand-placed tests
 * compare names, distances and order. The random ones work out the expected answer from each
 * collider's own world shape and demand that the query agrees. Seeds are fixed, so a failing query
 * number can be replayed on the same build. Timing matters throughout: a collider added since the
 * last step is visible at once, while one that merely moved is found at its old place until a step
 * or a sync.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "physics_fixture.h"

namespace engine {
namespace {

class QueriesTest : public PhysicsFixture {};

// Keeps the order of the input, so comparing the result with a list of names also checks the order
// in which a query reports its hits.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs)
        out.push_back(c->gameObject().name());
    return out;
}

TEST_F(QueriesTest, OverlapSphereFiltersByLayerInCreationOrderAndSeesNewCollidersAtOnce) {
    Sphere(Object("hair", {1, 0, 0}, kHairLayer), 0.25f, true);
    Body(Object("body", {-1, 0, 0}, kCharacterLayer));
    Sphere(Object("pick", {0, 0, 1.2f}, kCollectableLayer), 0.5f, true);
    Sphere(Object("far", {5, 0, 0}, kCollectableLayer), 0.5f, true);
    auto& off = Sphere(Object("off", {0, 0, 0}, kCollectableLayer), 0.5f, true);
    // This sphere lies right at the query centre on a layer in the mask, so being disabled is the
    // one thing that keeps it out of the results.
    off.SetEnabled(false);
    // No step has run yet: a spawner testing spots right after creating bodies sees them.
    const uint32_t mask = LayerMask::GetMask({"Character", "Collectable", "Hair"});
    // The gaps from the origin are 1 - 0.25 = 0.75 for the hair, about 0.62 for the body and 1.2 -
    // 0.5 = 0.7 for the pick-up, all within 1. The expected order is that of creation, not of
    // distance. The far sphere starts at 4.5.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f, mask)),
              (std::vector<std::string>{"hair", "body", "pick"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1.0f, LayerMask::GetMask({"Collectable"}))),
              (std::vector<std::string>{"pick"}));
    // The nearest enabled collider is the body at about 0.62, so a radius of 0.2 reaches nothing.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.2f, mask).empty());
}

// The free-spot test asks only whether anything is there: its answer is OverlapSphere's, on a
// crowded random field, for every layer mask, in and out of the colliders and at bad input.
TEST_F(QueriesTest, CheckSphereAnswersWhetherOverlapSphereFindsAnything) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(-20.0f, 20.0f), size(0.1f, 1.5f);
    const int layers[] = {kCharacterLayer, kCollectableLayer, kHairLayer};
    for (int i = 0; i < 300; ++i) {
        // The layer cycles with i % 3 in step with the branch below, so bodies land on the
        // character layer and spheres on the other two.
        GameObject& go = Object("c", {at(rng), 0, at(rng)}, layers[i % 3]);
        if (i % 3 == 0)
            Body(go);
        else
            Sphere(go, size(rng), true);
    }
    Step();
    // The last mask selects no layer, so both queries must come back empty for it however crowded
    // the spot is.
    const uint32_t masks[] = {LayerMask::GetMask({"Character", "Collectable", "Hair"}),
                              LayerMask::GetMask({"Hair"}), LayerMask::GetMask({"Character"}), 0u};
    int found = 0;
    for (uint32_t mask : masks)
        for (int i = 0; i < 400; ++i) {
            const Vector3 p{at(rng), 0, at(rng)};
            const float r = size(rng) * 2.0f;
            const bool any = Physics::CheckSphere(p, r, mask);
            ASSERT_EQ(any, !Physics::OverlapSphere(p, r, mask).empty()) << "query " << i;
            found += any ? 1 : 0;
        }
    // Agreement alone would also hold if both queries gave one constant answer. These bounds on
    // the 1600 queries require a fair number of hits and of misses.
    EXPECT_GT(found, 100);
    EXPECT_LT(found, 1500);
    // A NaN centre must answer "nothing there", and a negative radius must answer as a radius of
    // zero does.
    EXPECT_FALSE(Physics::CheckSphere({NAN, 0, 0}, 1.0f));
    EXPECT_EQ(Physics::CheckSphere({0, 0, 0}, -1.0f),
              !Physics::OverlapSphere({0, 0, 0}, 0.0f).empty());
}

// The free-spot test on crowded floors against a scan of every collider's own shape: trails of
// hair (some segments grown in place), pick-ups (some still growing from nothing), bodies, all
// near the origin or far from it, or lined up on cell borders; spots anywhere, on the rim and just
// touching a collider; and pick-ups brought back between queries without a step, as the frame
// that re-places them does.
TEST_F(QueriesTest, CheckSphereOnCrowdedFloorsAgreesWithAScanOfEveryCollider) {
    struct Layout {
        const char* name;
        int trails, pickUps, bodies;
        Vector3 origin;
        bool onBorders;  // every collider's centre on a border of the grid's cells
    };
    const Layout layouts[] = {
        {"empty floor", 0, 0, 0, {0, 0, 0}, false},
        {"crowded floor", 24, 300, 64, {0, 0, 0}, false},
        {"crowded far out", 24, 300, 64, {2.0e4f, 0, -3.0e4f}, false},
        {"on cell borders", 12, 150, 32, {0, 0, 0}, true},
    };
    constexpr float kFloor = 30.0f, kSpot = 2.0f;
    const uint32_t mask = LayerMask::GetMask({"Character", "Collectable", "Hair"});
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        const float cell = world().cellSize();
        // Snaps x and z to whole multiples of the cell size before adding the origin. The layout
        // that asks for this has its origin at zero, so the centres stay on the borders.
        const auto place = [&](Vector3 p) {
            if (layout.onBorders)
                p = {std::round(p.x / cell) * cell, p.y, std::round(p.z / cell) * cell};
            return layout.origin + p;
        };
        std::vector<GameObject*> objects;
        std::vector<Collider*> all;
        for (int t = 0; t < layout.trails; ++t) {
            Vector3 p{unit(rng) * kFloor, 0, unit(rng) * kFloor};
            float heading = unit(rng) * 3.14f;
            for (int i = 0; i < 60; ++i, heading += unit(rng) * 0.4f) {
                // Each segment lies 0.5 further along a slowly turning heading. With a radius of
                // 0.25, neighbours in a trail just touch unless they were snapped to borders.
                p += Vector3(std::cos(heading), 0, std::sin(heading)) * 0.5f;
                GameObject& go = Object("hair", place(p), kHairLayer);
                all.push_back(&Sphere(go, 0.25f, true));
                objects.push_back(&go);
            }
        }
        std::vector<Collider*> pickUps;
        for (int i = 0; i < layout.pickUps; ++i) {
            GameObject& go = Object("pick", place({unit(rng) * kFloor, 0, unit(rng) * kFloor}),
                                    kCollectableLayer);
            auto& c = Sphere(go, 0.6f, true);
            c.SetCenter({0, 0.5f, 0});
            go.transform().SetLocalScale(Vector3(i % 7 == 0 ? 0.0f : 1.1f));
            all.push_back(&c);
            pickUps.push_back(&c);
        }
        for (int i = 0; i < layout.bodies; ++i)
            all.push_back(&Body(Object("body", place({unit(rng) * kFloor, 0, unit(rng) * kFloor}),
                                       kCharacterLayer)));
        Step();
        // Segments that grow where they lie: the step moves them in their cells.
        for (size_t i = 0; i < objects.size(); i += 9)
            objects[i]->transform().SetLocalScale(Vector3(2.5f));
        Step();

        // The reference answer: it visits the colliders one by one and tests the enabled flag, the
        // layer's bit in the mask and the exact shape. Its early return is fine because only the
        // existence of an overlap is compared, not which collider it was.
        const auto scan = [&](const Vector3& p) {
            for (const Collider* c : all)
                if (c->enabled() && ((mask >> c->gameObject().layer()) & 1u) &&
                    physics::OverlapSphere(c->worldShape(), p, kSpot))
                    return true;
            return false;
        };
        std::vector<Vector3> spots;
        for (int i = 0; i < 300; ++i)
            spots.push_back(layout.origin + Vector3(unit(rng) * kFloor, 0, unit(rng) * kFloor));
        for (int i = 0; i < 100; ++i) {
            const float a = unit(rng) * 3.14159f;
            spots.push_back(layout.origin + Vector3(std::cos(a), 0, std::sin(a)) * kFloor);
        }
        // Just touching, just clear of and just into colliders, along the floor.
        for (size_t i = 0; i < all.size(); i += 23) {
            const physics::WorldShape s = all[i]->worldShape();
            const physics::Aabb b = s.Bounds();
            // Half the collider's width plus the spot's radius is the centre distance at which the
            // two touch along x. For a hair segment that has not grown this is 0.25 + 2 = 2.25.
            // The loop below adds the neighbouring floats on either side, where a rounding
            // difference between query and scan would show.
            const float reach = (b.max.x - b.min.x) * 0.5f + kSpot;
            const Vector3 c = b.Center();
            for (const float d : {reach, std::nextafter(reach, 0.0f), std::nextafter(reach, 1e9f)})
                spots.push_back({c.x + d, 0.0f, c.z});
        }
        int free = 0;
        for (const Vector3& p : spots) {
            const bool taken = Physics::CheckSphere(p, kSpot, mask);
            ASSERT_EQ(taken, scan(p)) << p.x << ", " << p.z;
            free += taken ? 0 : 1;
        }
        // The layout without trails has no colliders at all, so each spot must be free. The
        // crowded ones must leave at least one free, or the comparison would cover a single
        // answer.
        if (layout.trails == 0)
            EXPECT_EQ(free, static_cast<int>(spots.size()));
        else
            EXPECT_GT(free, 0);

        // Pick-ups gone beyond the rim come back one after another, each to a spot tested free
        // just before, small at first, with no step between.
        for (Collider* c : pickUps)
            c->SetEnabled(false);
        // Lets the world take in the disabling before the pick-ups return, so that the loop below
        // starts from a floor without them.
        Step();
        for (Collider* c : pickUps) {
            Vector3 p = layout.origin;
            for (int tries = 0; tries < 50; ++tries) {
                p = layout.origin + Vector3(unit(rng) * kFloor, 0, unit(rng) * kFloor);
                // Pick-ups restored by earlier turns of this loop have seen no step yet, but the
                // query must agree with the scan about them too.
                const bool taken = Physics::CheckSphere(p, kSpot, mask);
                ASSERT_EQ(taken, scan(p)) << p.x << ", " << p.z;
                if (!taken)
                    break;
            }
            // Enabling comes first, so the position and scale are changed on a collider that is
            // already registered again. If the 50 tries found no free spot, the last one tried is
            // used; the test needs agreement, not a free floor.
            c->SetEnabled(true);
            c->transform().SetPosition(p);
            c->transform().SetLocalScale(Vector3(0.0f));
        }
        // The layouts share one world, so leftovers would count as obstacles in the next one,
        // where the scan's list no longer holds them.
        for (Collider* c : all)
            scene().DestroyImmediate(c->gameObject());
        Step();
    }
}

TEST_F(QueriesTest, QueriesSeeCollidersWhereTheLastStepLeftThemUntilSynced) {
    GameObject& seg = Object("seg", {0, 0, 0}, kHairLayer);
    Sphere(seg, 0.25f, true);
    Step();
    seg.transform().SetPosition({10, 0, 0});
    // The transform is already at x = 10, but the world still answers from the last step.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.5f).size(), 1u);
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.5f).empty());
    EXPECT_EQ(Physics::OverlapSphere({10, 0, 0}, 0.5f).size(), 1u);
}

TEST_F(QueriesTest, LoneSpheresPlacedFromArraysMoveWithoutTheirTransforms) {
    GameObject& a = Object("a", {0, 0, 0}, kHairLayer);
    GameObject& b = Object("b", {0, 0, 2}, kHairLayer);
    GameObject& pair = Object("pair", {0, 0, 4}, kHairLayer);  // two colliders: not lone
    Sphere(a, 0.25f, true);
    Sphere(b, 0.25f, true);
    Sphere(pair, 0.25f, true);
    Sphere(pair, 0.5f, true);
    const std::vector<Vector3> to = {{10, 0, 0}, {12, 0, 0}, {14, 0, 0}};
    // The index counts positions in the slot list passed to the call, so a goes to x = 10, b to 12
    // and pair would go to 14.
    auto centre = [&](size_t i) { return to[i]; };
    auto slots = [&](std::initializer_list<GameObject*> gos) {
        std::vector<uint32_t> out;
        // The cookie is read as a slot only when this world observes the transform; otherwise
        // UINT32_MAX is passed in its place.
        for (GameObject* go : gos)
            out.push_back(world().Observes(go->transform()) ? go->transform().observerCookie()
                                                            : UINT32_MAX);
        return out;
    };
    // Just registered: the next sync places them from their transforms, so they are refused.
    EXPECT_EQ(world().MoveLoneSpheres(slots({&a, &b}), centre), 0u);
    Step();
    // Placed up to the first that is not a lone sphere.
    EXPECT_EQ(world().MoveLoneSpheres(slots({&a, &b, &pair}), centre), 2u);
    Physics::SyncTransforms();
    // The sync must not pull the spheres back to their unchanged transforms. From x = 11 both lie
    // 1 - 0.25 = 0.75 away, and the next check finds their old places empty.
    EXPECT_EQ(Names(Physics::OverlapSphere({11, 0, 0}, 1.2f)),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 1}, 1.2f).empty());
    EXPECT_EQ(a.transform().position(), Vector3(0, 0, 0));  // the owner answers for it
    // A later move of the transform itself wins again.
    a.transform().SetPosition({-5, 0, 0});
    Physics::SyncTransforms();
    EXPECT_EQ(Names(Physics::OverlapSphere({-5, 0, 0}, 0.5f)), (std::vector<std::string>{"a"}));
}

TEST_F(QueriesTest, BoxCastFindsWhatOverlapsItsStartThenHitsNearestFirstWithNormals) {
    Sphere(Object("inside", {0.5f, 0, 0.5f}, kHairLayer), 0.25f, true);
    Sphere(Object("ahead", {0, 0, 3}, kHairLayer), 0.25f, true);
    Sphere(Object("beside", {1.8f, 0, 2}, kHairLayer), 0.25f, true);
    Sphere(Object("behind", {0, 0, -3}, kHairLayer), 0.25f, true);
    Sphere(Object("beyond", {0, 0, 5.6f}, kHairLayer), 0.25f, true);
    // The second argument holds half extents, so the box reaches 2 to each side and 1 ahead.
    // "beyond" would be met at 5.6 - 0.25 - 1 = 4.35, past the limit of 4, and "behind" lies
    // opposite to the sweep.
    const auto hits = Physics::BoxCastAll({0, 0, 0}, {2, 0, 1}, Identity(), {0, 0, 1}, 4.0f,
                                          LayerMask::kEverything);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "inside");
    EXPECT_EQ(hits[0].distance, 0.0f);
    // A collider already overlapped at the start has no surface the box ran into, so it reports
    // distance 0 and the reversed sweep direction as its normal.
    EXPECT_EQ(hits[0].normal, Vector3(0, 0, -1));
    EXPECT_EQ(hits[1].collider->gameObject().name(), "beside");
    // The front face starts at z = 1 and the sphere's near side is at 2 - 0.25 = 1.75, which
    // leaves 0.75. For "ahead" it is 2.75 - 1 = 1.75.
    EXPECT_NEAR(hits[1].distance, 0.75f, 1e-4f);
    EXPECT_EQ(hits[2].collider->gameObject().name(), "ahead");
    EXPECT_NEAR(hits[2].distance, 1.75f, 1e-4f);
    EXPECT_NEAR(hits[2].normal.z, -1.0f, 1e-4f);
    EXPECT_NEAR(hits[2].point.z, 2.75f, 1e-4f);
    // The bots' sweep, turned with the character: the same segment comes up from the side.
    const auto turned =
        Physics::BoxCastAll({0, 0, 0}, {2, 0, 1}, AngleAxis(90.0f, {0, 1, 0}), {1, 0, 0}, 4.0f);
    ASSERT_FALSE(turned.empty());
    EXPECT_EQ(turned.front().collider->gameObject().name(), "inside");
}

TEST_F(QueriesTest, BoxCastAgreesWithAScanOfEveryColliderOnARandomScene) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-12.0f, 12.0f);
    std::uniform_real_distribution<float> size(0.1f, 1.5f);
    std::vector<Collider*> all;
    for (int i = 0; i < 300; ++i) {
        GameObject& go = Object("c" + std::to_string(i), {pos(rng), pos(rng) * 0.05f, pos(rng)});
        go.transform().SetRotation(AngleAxis(pos(rng) * 15.0f, Normalized({1, 2, 3})));
        if (i % 3 == 0) {
            all.push_back(&Sphere(go, size(rng), true));
        } else if (i % 3 == 1) {
            auto& b = go.AddComponent<BoxCollider>();
            b.SetSize({size(rng), size(rng), size(rng) * 6.0f});  // some wider than a cell
            all.push_back(&b);
        } else {
            auto& c = go.AddComponent<CapsuleCollider>();
            c.SetRadius(size(rng) * 0.5f);
            // The radius runs from 0.05 to 0.75 and the height from 0.3 to 4.5, so the scene can
            // hold capsules shorter than twice their radius.
            c.SetHeight(size(rng) * 3.0f);
            all.push_back(&c);
        }
    }
    Step();
    for (int k = 0; k < 40; ++k) {
        const Vector3 c(pos(rng), 0.0f, pos(rng));
        const Vector3 dir = Normalized({pos(rng), pos(rng) * 0.1f, pos(rng)});
        const Quaternion q = AngleAxis(pos(rng) * 15.0f, {0, 1, 0});
        const Vector3 h(2, 0.3f, 1);
        const auto hits = Physics::BoxCastAll(c, h, q, dir, 6.0f);
        std::vector<std::pair<float, uint64_t>> expected;
        const auto start = physics::WorldShape::Box(c, h, q);
        for (Collider* col : all) {
            const auto s = col->worldShape();
            // Overlap at the start is tested before the sweep, because such a collider counts as a
            // hit at distance 0 whatever the sweep would say about it.
            if (physics::Overlap(start, s)) {
                expected.emplace_back(0.0f, col->physicsId());
            } else if (auto hit = physics::SweepBox({c, h, q}, dir, 6.0f, s)) {
                expected.emplace_back(hit->distance, col->physicsId());
            }
        }
        // Pairs sort by distance and then by id, so several colliders overlapped at the start,
        // tied at 0, are expected in rising id order.
        std::sort(expected.begin(), expected.end());
        // Stops the test on a size mismatch, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(hits.size(), expected.size()) << "sweep " << k;
        for (size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].collider->physicsId(), expected[i].second) << "sweep " << k;
            EXPECT_NEAR(hits[i].distance, expected[i].first, 1e-4f);
            EXPECT_NEAR(glm::length(hits[i].normal), 1.0f, 1e-4f);
        }
    }
}

TEST_F(QueriesTest, TheDebugViewListsEveryEnabledColliderInCreationOrder) {
    Sphere(Object("a", {1, 2, 3}, kHairLayer), 0.25f, true);
    Body(Object("b", {0, 0, 0}, kCharacterLayer), false);
    auto& c = Sphere(Object("c", {0, 0, 0}), 1.0f, false);
    c.SetEnabled(false);
    std::vector<DebugShape> shapes;
    // No step has run, so the listing must place newly added colliders by itself: the first shape
    // is expected at its object's position, (1, 2, 3).
    world().CollectDebugShapes(shapes);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].shape.kind, physics::ShapeKind::Sphere);
    EXPECT_EQ(shapes[0].shape.center, Vector3(1, 2, 3));
    EXPECT_TRUE(shapes[0].isTrigger);
    EXPECT_EQ(shapes[0].layer, kHairLayer);
    EXPECT_EQ(shapes[1].shape.kind, physics::ShapeKind::Capsule);
    EXPECT_FALSE(shapes[1].isTrigger);
}

}  // namespace
}  // namespace engine
