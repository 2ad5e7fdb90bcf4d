#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "physics_fixture.h"

namespace engine {
namespace {

class RigidbodyTest : public PhysicsFixture {
protected:
    // A floor whose top is y = 0.
    void Floor() {
        GameObject& floor = Object("floor", {0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({100, 1, 100});
    }
    Rigidbody& Ball(const char* name, const Vector3& at, float radius = 0.5f) {
        GameObject& go = Object(name, at);
        Sphere(go, radius, false);
        return go.AddComponent<Rigidbody>();
    }
    void StepSeconds(float s) {
        const int n = static_cast<int>(s / Time::fixedDeltaTime() + 0.5f);
        for (int i = 0; i < n; ++i)
            Step();
    }
};

TEST_F(RigidbodyTest, BodiesFallOntoTheFloorAndRestOnIt) {
    Floor();
    Rigidbody& ball = Ball("ball", {0, 3, 0});
    StepSeconds(0.3f);
    EXPECT_LT(ball.position().y, 3.0f);
    EXPECT_LT(ball.velocity().y, -1.0f);
    StepSeconds(3.0f);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.03f);
    EXPECT_NEAR(ball.velocity().y, 0.0f, 0.05f);
}

TEST_F(RigidbodyTest, BodiesCollideWithEachOther) {
    Rigidbody& a = Ball("a", {-2, 0, 0});
    Rigidbody& b = Ball("b", {2, 0, 0});
    a.SetUseGravity(false);
    b.SetUseGravity(false);
    a.SetVelocity({3, 0, 0});
    b.SetVelocity({-3, 0, 0});
    StepSeconds(2.0f);
    EXPECT_GE(b.position().x - a.position().x, 0.95f) << "they must not pass through";
    EXPECT_LT(a.position().x, -0.4f);
}

TEST_F(RigidbodyTest, FrozenAxesStayFrozenUnderImpulsesGravityAndCollisions) {
    Floor();
    Rigidbody& pick = Ball("pick", {0, 0.3f, 0}, 0.25f);
    pick.SetConstraints(kFreezePositionY | kFreezeRotation);
    const Quaternion turned = AngleAxis(30.0f, {0, 1, 0});
    pick.transform().SetRotation(turned);
    pick.AddForce({2, 5, -1}, ForceMode::Impulse);
    pick.SetAngularVelocity({3, 3, 3});
    EXPECT_EQ(pick.velocity().y, 0.0f);
    Rigidbody& other = Ball("other", {1.2f, 0.3f, -0.6f});
    other.SetUseGravity(false);
    StepSeconds(1.5f);
    EXPECT_EQ(pick.position().y, 0.3f);
    EXPECT_EQ(pick.velocity().y, 0.0f);
    EXPECT_LT(Angle(pick.rotation(), turned), 1e-3f);
    EXPECT_NE(pick.position().x, 0.0f);
}

TEST_F(RigidbodyTest, DragBringsASlidingPickUpToRestAfterTheExpectedDistance) {
    // A pick-up dropped from lost hair: height and rotations frozen, drag 2, one impulse.
    GameObject& go = Object("pick", {0, 0, 0}, kCollectableLayer);
    Sphere(go, 0.5f, true);
    Rigidbody& rb = go.AddComponent<Rigidbody>();
    rb.SetConstraints(kFreezePositionY | kFreezeRotation);
    rb.SetDrag(2.0f);
    rb.AddForce(Vector3(0.6f, 0, -0.8f) * 2.0f, ForceMode::Impulse);
    StepSeconds(6.0f);
    const Vector3 rest = rb.position();
    EXPECT_LT(glm::length(rb.velocity()), 1e-3f);
    // Speed 2 scaled by k = 1 - 2 dt before each step's move covers 2 dt k / (1 - k) = 0.96.
    EXPECT_NEAR(glm::length(rest), 0.96f, 0.01f);
    EXPECT_EQ(rest.y, 0.0f);
    StepSeconds(1.0f);
    EXPECT_LT(glm::distance(rb.position(), rest), 1e-4f);
}

// The end of a slide found at once is exactly where the stepped slide stops, from any moment of
// the slide and any place (the float rounding differs with the size of the coordinates).
TEST_F(RigidbodyTest, TheSlideEndFoundAtOnceIsWhereTheSteppedSlideStops) {
    const struct {
        Vector3 at;
        Vector3 impulse;
        float after;  // seconds stepped before asking
    } cases[] = {
        {{0, 0, 0}, {1.2f, 0, -1.6f}, 0.0f},
        {{37.3f, 0, -81.9f}, {-2.0f, 0, 0.3f}, 1.0f},
        {{-0.01f, 0, 5.5f}, {0.9f, 0, 1.9f}, 3.3f},
        {{64.0f, 0, 0.25f}, {-1.0f, 0, -1.0f}, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("from ({}, {}) after {} s", c.at.x, c.at.z, c.after));
        GameObject& go = Object("pick", c.at, kCollectableLayer);
        Sphere(go, 0.5f, true);
        Rigidbody& rb = go.AddComponent<Rigidbody>();
        rb.SetConstraints(kFreezePositionY | kFreezeRotation);
        rb.SetDrag(2.0f);
        rb.AddForce(c.impulse, ForceMode::Impulse);
        StepSeconds(c.after);
        const Vector3 end = rb.SlideEnd(Time::fixedDeltaTime());
        StepSeconds(60.0f);
        EXPECT_EQ(end, rb.position());
        scene().DestroyImmediate(go);
    }
}

// A body of triggers alone that neither turns nor falls (a dropped pick-up) is moved by the world
// itself, not by Bullet; it must move exactly as a Bullet body that meets nothing does: place,
// velocity and sleep, step by step, bit for bit.
TEST_F(RigidbodyTest, ABodyOfTriggersAloneMovesExactlyAsABulletBodyThatMeetsNothing) {
    constexpr int kLoner = 12;  // a solid twin on this layer meets nothing
    for (int l = 0; l < 32; ++l)
        world().IgnoreLayerCollision(kLoner, l);
    const struct {
        const char* name;
        Vector3 at;
        Vector3 impulse;
        float drag;
        uint32_t constraints;
        bool gravity;
        bool parented;
        int teleportAt;  // step at which the code moves it and pushes it again (-1: never)
    } cases[] = {
        {"pick-up",
         {37.3f, 0, -81.9f},
         {1.2f, 0, -1.6f},
         2.0f,
         kFreezePositionY | kFreezeRotation,
         true,
         true,
         -1},
        {"floating", {-0.01f, 2, 5.5f}, {0.3f, -0.7f, 2}, 0.5f, kFreezeRotation, false, false, 40},
        {"creeping to sleep",
         {3, 0, 3},
         {0.004f, 0, 0.002f},
         0.0f,
         kFreezePositionY | kFreezeRotation,
         true,
         false,
         150},
    };
    Transform& container = Object("container", {0, 0, 0}).transform();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct State {
            Vector3 p, v;
            bool sleeping;
        };
        std::vector<State> runs[2];
        for (int solid = 0; solid < 2; ++solid) {
            GameObject& go = Object("body", c.at, solid ? kLoner : kCollectableLayer);
            if (c.parented)
                go.transform().SetParent(&container);
            Sphere(go, 0.5f, !solid);
            Rigidbody& rb = go.AddComponent<Rigidbody>();
            rb.SetConstraints(c.constraints);
            rb.SetUseGravity(c.gravity);
            rb.SetDrag(c.drag);
            rb.AddForce(c.impulse, ForceMode::Impulse);
            for (int i = 0; i < 300; ++i) {
                if (i == c.teleportAt) {
                    rb.SetPosition(c.at);
                    rb.AddForce(c.impulse, ForceMode::Impulse);
                }
                Step();
                runs[solid].push_back({rb.position(), rb.velocity(), rb.IsSleeping()});
            }
            scene().DestroyImmediate(go);
        }
        for (size_t i = 0; i < runs[0].size(); ++i) {
            SCOPED_TRACE(fmt::format("step {}", i));
            ASSERT_EQ(runs[0][i].p, runs[1][i].p);
            ASSERT_EQ(runs[0][i].v, runs[1][i].v);
            ASSERT_EQ(runs[0][i].sleeping, runs[1][i].sleeping);
        }
    }
}

// Keeps its body within `radius` of the origin, like the arena's rim, every fixed step.
class ClampInFixedUpdate final : public Component {
public:
    float radius = 5.0f;
    float worst = 0.0f;
    void FixedUpdate() override {
        const Vector3 p = transform().position();
        worst = std::max(worst, glm::length(p));
        if (glm::length(p) > radius)
            transform().SetPosition(glm::normalize(p) * radius);
    }
};

TEST_F(RigidbodyTest, APositionClampWrittenInAFixedUpdateHolds) {
    Floor();
    Rigidbody& body = Ball("body", {0, 0.5f, 0});
    body.SetConstraints(kFreezeRotation);
    auto& clamp = body.gameObject().AddComponent<ClampInFixedUpdate>();
    for (int i = 0; i < 200; ++i) {
        body.SetVelocity({11, body.velocity().y, 0});
        Step();
    }
    // Each step starts from the clamped place, so the body never gets past one step's run.
    EXPECT_LE(clamp.worst, 5.0f + 11.0f * Time::fixedDeltaTime() + 1e-3f);
    EXPECT_NEAR(glm::length(body.position()), 5.0f + 11.0f * Time::fixedDeltaTime(), 0.02f);
}

TEST_F(RigidbodyTest, ImpulsesActAtOnceAndForcesOverTheNextStep) {
    Rigidbody& rb = Ball("rb", {0, 0, 0});
    rb.SetUseGravity(false);
    rb.SetMass(2.0f);
    rb.AddForce({4, 0, 0}, ForceMode::Impulse);
    EXPECT_EQ(rb.velocity(), Vector3(2, 0, 0));
    rb.AddForce({0, 0, 100}, ForceMode::Force);
    Step();
    EXPECT_NEAR(rb.velocity().z, 100.0f / 2.0f * Time::fixedDeltaTime(), 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-5f);
}

TEST_F(RigidbodyTest, KinematicBodiesMoveOnlyWithTheirTransformAndPushDynamicOnes) {
    Rigidbody& wall = Ball("wall", {0, 0, 0}, 1.0f);
    wall.SetIsKinematic(true);
    wall.SetVelocity({5, 0, 0});
    Rigidbody& ball = Ball("ball", {2.2f, 0, 0});
    ball.SetUseGravity(false);
    StepSeconds(0.5f);
    EXPECT_EQ(wall.position(), Vector3(0, 0, 0));
    for (int i = 0; i < 25; ++i) {
        wall.SetPosition(wall.position() + Vector3(0.1f, 0, 0));
        Step();
    }
    EXPECT_NEAR(wall.position().x, 2.5f, 1e-4f);
    EXPECT_GT(ball.position().x, 3.9f) << "pushed ahead of the wall";
}

// A kinematic body of triggers alone (a hair segment) is left out of Bullet from its registration
// on, and out of the step list from the end of that frame; whatever gives it a solid part or a
// dynamic body before its first step, or after that frame's end, must still count.
TEST_F(RigidbodyTest, AKinematicBodyOfTriggersIsBuiltAsItStandsAtItsFirstStep) {
    const struct {
        const char* name;
        bool solidAtStart;  // a solid sphere already enabled when the body registers
        int change;         // before the first step: 0 none, 1 dynamic, 2 solid added, 3 made solid
        bool pushes;        // moved into a ball, it pushes the ball
        bool falls;
    } cases[] = {
        {"triggers alone", false, 0, false, false},
        {"solid from the start", true, 0, true, false},
        {"made dynamic", false, 1, false, true},
        {"solid collider added", false, 2, true, false},
        {"its trigger made solid", false, 3, true, false},
    };
    for (const auto& c : cases)
        for (const bool frameEndFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) +
                         (frameEndFirst ? ", after a frame with no step" : ""));
            // Built inactive and then enabled whole, as a template is, so that the body registers
            // already kinematic.
            GameObject& wall = Object("wall", {0, 0, 0}, kHairLayer);
            wall.SetActive(false);
            SphereCollider& trigger = Sphere(wall, 1.0f, !c.solidAtStart);
            Rigidbody& rb = wall.AddComponent<Rigidbody>();
            rb.SetIsKinematic(true);
            rb.SetUseGravity(false);
            wall.SetActive(true);
            if (frameEndFirst)
                eng().Frame(0.0f);  // its frame's end takes it out of the step list
            if (c.change == 1) {
                rb.SetIsKinematic(false);
                rb.SetUseGravity(true);
            } else if (c.change == 2) {
                Sphere(wall, 1.0f, false);
            } else if (c.change == 3) {
                trigger.SetIsTrigger(false);
            }
            Rigidbody& ball = Ball("ball", {3.0f, 0, 0});
            ball.SetUseGravity(false);
            Listen(ball.gameObject());
            contacts.clear();
            Step();
            if (c.falls) {
                StepSeconds(0.3f);
                EXPECT_LT(wall.transform().position().y, -0.1f);
            } else {
                for (int i = 0; i < 20; ++i) {
                    wall.transform().SetPosition(wall.transform().position() + Vector3(0.1f, 0, 0));
                    Step();
                }
                EXPECT_EQ(ball.position().x > 3.5f, c.pushes) << ball.position().x;
                // A solid body meeting a solid ball is a collision, not a trigger contact.
                EXPECT_EQ(!contacts.empty(), !c.pushes);
            }
            scene().DestroyImmediate(ball.gameObject());
            scene().DestroyImmediate(wall);
        }
}

TEST_F(RigidbodyTest, ATeleportKeepsTheVelocity) {
    Rigidbody& rb = Ball("rb", {0, 0, 0});
    rb.SetUseGravity(false);
    rb.SetVelocity({1, 0, 0});
    Step();
    rb.transform().SetPosition({10, 0, 0});
    Step();
    EXPECT_NEAR(rb.position().x, 10.0f + Time::fixedDeltaTime(), 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);
}

// One run of a small scene: bodies, a chain of triggers, contacts. Returns what it saw.
std::string RunScene(bool rendering) {
    Engine engine;
    engine.SetRendering(rendering);
    engine.scenes().Register(0, "run", {});
    engine.scenes().LoadSceneNow(0);
    auto& world = engine.AddSystem<PhysicsWorld>();
    world.IgnoreLayerCollision(kHairLayer, kHairLayer);
    std::vector<std::string> log;
    Scene& scene = engine.activeScene();
    GameObject& floor = scene.CreateGameObject("floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({50, 1, 50});
    GameObject& body = scene.CreateGameObject("body");
    body.SetLayer(kCharacterLayer);
    body.transform().SetPosition({0, 2, 0});
    body.AddComponent<CapsuleCollider>();
    body.AddComponent<Rigidbody>().SetConstraints(kFreezeRotation);
    body.AddComponent<ContactLog>().log = &log;
    for (int i = 0; i < 10; ++i) {
        GameObject& seg = scene.CreateGameObject("seg" + std::to_string(i));
        seg.SetLayer(kHairLayer);
        seg.transform().SetPosition({0.5f * static_cast<float>(i) + 1.0f, 0.25f, 0});
        auto& s = seg.AddComponent<SphereCollider>();
        s.SetRadius(0.25f);
        s.SetIsTrigger(true);
    }
    std::string out;
    for (int f = 0; f < 90; ++f) {
        body.GetComponent<Rigidbody>()->SetVelocity(
            {3, body.GetComponent<Rigidbody>()->velocity().y, 0});
        engine.Frame(1.0f / 30.0f);
    }
    const Vector3 p = body.transform().position();
    out += fmt::format("{:.6f} {:.6f} {:.6f}", p.x, p.y, p.z);
    for (const auto& l : log)
        out += " " + l;
    return out;
}

TEST(PhysicsHeadless, AHeadlessRunMatchesARenderedOneExactly) {
    const std::string headless = RunScene(false);
    EXPECT_EQ(headless, RunScene(true));
    EXPECT_NE(headless.find("body<-seg9"), std::string::npos) << headless;
}

}  // namespace
}  // namespace engine
