#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "physics_fixture.h"

namespace engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class BadInputTest : public PhysicsFixture {
protected:
    // A healthy pair that must keep working whatever bad input came before.
    void ExpectWorldStillWorks() {
        GameObject& body = Object("probe body", {40, 0, 40}, kCharacterLayer);
        Body(body);
        Listen(body);
        Sphere(Object("probe pick", {40.6f, 0.5f, 40}, kCollectableLayer), 0.25f, true);
        contacts.clear();
        Step();
        EXPECT_EQ(contacts, (std::vector<std::string>{"probe body<-probe pick"}));
        EXPECT_EQ(Physics::OverlapSphere({40, 0.5f, 40}, 1.0f).size(), 2u);
    }
};

struct BadCase {
    const char* name;
    std::function<void(BadInputTest&)> run;  // repeats its bad input; one log line at most
};

TEST_F(BadInputTest, EachBadInputHasADocumentedResultOneLogLineAndAHealthyWorldAfter) {
    const BadCase cases[] = {
        {"negative sphere radius becomes a point",
         [](BadInputTest& t) {
             for (int i = 0; i < 3; ++i) {
                 auto& s = t.Sphere(t.Object("neg", {0, 0, 0}, kHairLayer), 1.0f, true);
                 s.SetRadius(-2.0f);
                 s.SetRadius(kNaN);
                 EXPECT_EQ(s.radius(), 0.0f);
             }
             EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 3u);
             EXPECT_TRUE(Physics::OverlapSphere({0.5f, 0, 0}, 0.1f).empty());
         }},
        {"negative box size is clamped to a flat box",
         [](BadInputTest& t) {
             auto& b = t.Object("flat", {3, 0, 0}).AddComponent<BoxCollider>();
             for (int i = 0; i < 3; ++i)
                 b.SetSize({2, -1, 2});
             EXPECT_EQ(b.size(), Vector3(2, 0, 2));
             EXPECT_EQ(Physics::OverlapSphere({3, 0.05f, 0}, 0.1f).size(), 1u);
         }},
        {"collider at a NaN position touches nothing",
         [](BadInputTest& t) {
             GameObject& go = t.Object("nan", {0, 0, 0}, kCharacterLayer);
             t.Body(go);
             for (int i = 0; i < 3; ++i) {
                 go.transform().SetPosition({kNaN, static_cast<float>(i), 0});
                 t.Step();
             }
             EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 100.0f, 1u << kCharacterLayer).empty());
             std::vector<DebugShape> shapes;
             t.world().CollectDebugShapes(shapes);
             for (const auto& s : shapes)
                 EXPECT_TRUE(s.shape.IsFinite());
         }},
        {"rigid body teleported to NaN stays where it was",
         [](BadInputTest& t) {
             GameObject& go = t.Object("rb", {7, 0, 7});
             t.Sphere(go, 0.5f, false);
             go.AddComponent<Rigidbody>().SetUseGravity(false);
             t.Step();
             for (int i = 0; i < 3; ++i) {
                 go.transform().SetPosition({kNaN, kNaN, 0});
                 t.Step();
             }
             EXPECT_EQ(go.transform().position(), Vector3(7, 0, 7));
         }},
        {"NaN velocity and force are ignored",
         [](BadInputTest& t) {
             auto& rb = t.Object("v", {9, 0, 9}).AddComponent<Rigidbody>();
             rb.SetVelocity({1, 0, 0});
             for (int i = 0; i < 3; ++i) {
                 rb.SetVelocity({kNaN, 0, 0});
                 rb.AddForce({0, kNaN, 0}, ForceMode::Impulse);
             }
             EXPECT_EQ(rb.velocity(), Vector3(1, 0, 0));
         }},
        {"zero sweep direction finds nothing",
         [](BadInputTest& t) {
             t.Sphere(t.Object("s", {0, 0, -20}), 0.5f, true);
             for (int i = 0; i < 3; ++i)
                 EXPECT_TRUE(
                     Physics::BoxCastAll({0, 0, -20}, {1, 1, 1}, Identity(), {0, 0, 0}, 4.0f)
                         .empty());
         }},
        {"negative sweep distance keeps the start overlaps",
         [](BadInputTest& t) {
             t.Sphere(t.Object("s", {0, 0, -30}), 0.5f, true);
             t.Sphere(t.Object("ahead", {0, 0, -28}), 0.5f, true);
             for (int i = 0; i < 3; ++i) {
                 const auto hits =
                     Physics::BoxCastAll({0, 0, -30}, {1, 1, 1}, Identity(), {0, 0, 1}, -5.0f);
                 ASSERT_EQ(hits.size(), 1u);
                 EXPECT_EQ(hits[0].collider->gameObject().name(), "s");
             }
         }},
        {"endless sweep reaches the far colliders",
         [](BadInputTest& t) {
             t.Sphere(t.Object("far", {0, 0, 900}), 0.5f, true);
             const auto hits =
                 Physics::BoxCastAll({0, 0, 890}, {0.1f, 0.1f, 0.1f}, Identity(), {0, 0, 1});
             EXPECT_FALSE(hits.empty());
         }},
        {"NaN query centre or radius finds nothing",
         [](BadInputTest& t) {
             t.Sphere(t.Object("q", {0, 0, 50}), 0.5f, true);
             for (int i = 0; i < 3; ++i) {
                 EXPECT_TRUE(Physics::OverlapSphere({0, 0, 50}, kNaN).empty());
                 EXPECT_TRUE(Physics::OverlapSphere({kNaN, 0, 50}, 1.0f).empty());
             }
         }},
        {"negative query radius tests a point",
         [](BadInputTest& t) {
             t.Sphere(t.Object("q", {0, 0, 50}), 0.5f, true);
             for (int i = 0; i < 3; ++i)
                 EXPECT_EQ(Physics::OverlapSphere({0, 0, 50}, -1.0f).size(), 1u);
         }},
    };
    for (const auto& c : cases) {
        MakeEngine();
        _world = &eng().AddSystem<PhysicsWorld>();
        LogCapture log;
        c.run(*this);
        EXPECT_LE(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 1u) << c.name;
        for (const auto& l : log.lines())
            EXPECT_FALSE(l.text.empty()) << c.name;
        ExpectWorldStillWorks();
    }
}

}  // namespace
}  // namespace engine
