#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "arena_fixture.h"
#include "items/collectable.h"

namespace items {
namespace {

class CollectableTest : public testing_support::ArenaFixture {
protected:
    // The arena at home, where nobody moves: the characters stand far from where hair is lost.
    void BuildStill() {
        Build();
        Place(character(0), {-30, 0, -30});
        Place(character(1), {-30, 0, -36});
        StepFrames(1);
        for (int i = 0; i < 24; ++i) {
            engine::GameObject& go = scene().CreateGameObject("Lost");
            go.transform().SetPosition({20.0f + 0.5f * static_cast<float>(i), 0, 20});
            _lost.push_back(&go.AddComponent<contestants::Hair>());
        }
    }
    // Drops pick-ups along the lost hair, as a cut does: one every other segment.
    std::vector<engine::GameObject*> Drop() {
        const auto before = scene().FindGameObjectsWithTag("Collectable");
        spawner().SpawnCollectables(_lost, character(1).GetSkinTexture());
        std::vector<engine::GameObject*> dropped;
        for (engine::GameObject* go : scene().FindGameObjectsWithTag("Collectable"))
            if (std::find(before.begin(), before.end(), go) == before.end())
                dropped.push_back(go);
        return dropped;
    }
    int Sliding() {
        int n = 0;
        for (engine::GameObject* go : scene().FindGameObjectsWithTag("Collectable"))
            n += go->GetComponent<Collectable>()->sliding() ? 1 : 0;
        return n;
    }
    size_t Bodies() { return _engine->GetSystem<engine::PhysicsWorld>()->bodyCount(); }

    std::vector<contestants::Hair*> _lost;
};

// A dropped pick-up slides on a body of its own; at rest the body is gone, and the pick-up lies
// exactly where the slide would have ended.
TEST_F(CollectableTest, ADroppedPickUpRestsWithoutABodyWhereItsSlideEnds) {
    BuildStill();
    const size_t bodiesBefore = Bodies();
    const std::vector<engine::GameObject*> dropped = Drop();
    ASSERT_EQ(dropped.size(), 12u);
    StepFrames(1);
    std::vector<engine::Vector3> ends;
    for (engine::GameObject* go : dropped) {
        auto* body = go->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(go->GetComponent<Collectable>()->sliding());
        ends.push_back(body->SlideEnd(engine::Time::fixedDeltaTime()));
    }
    EXPECT_EQ(Bodies(), bodiesBefore + dropped.size());
    StepSeconds(4.5f);
    EXPECT_EQ(Sliding(), 0);
    EXPECT_EQ(Bodies(), bodiesBefore);
    for (size_t i = 0; i < dropped.size(); ++i) {
        EXPECT_FALSE(dropped[i]->GetComponent<Collectable>()->sliding());
        EXPECT_EQ(dropped[i]->transform().position(), ends[i]) << "pick-up " << i;
    }
    // At rest, a pick-up makes no more work for the physics: its place no longer changes.
    std::vector<uint32_t> stamps;
    for (engine::GameObject* go : dropped)
        stamps.push_back(go->transform().changeStamp());
    StepSeconds(1.0f);
    for (size_t i = 0; i < dropped.size(); ++i)
        EXPECT_EQ(dropped[i]->transform().changeStamp(), stamps[i]) << "pick-up " << i;
}

// Drops that keep coming never pile bodies up: a body lasts the few seconds of its slide.
TEST_F(CollectableTest, LivePickUpBodiesStayBoundedUnderEndlessDrops) {
    BuildStill();
    const int batch = static_cast<int>(Drop().size());
    int most = 0;
    for (int second = 0; second < 12; ++second) {
        for (int frame = 0; frame < 30; ++frame) {
            StepFrames(1);
            most = std::max(most, Sliding());
        }
        Drop();
    }
    // The fastest drop comes to rest within 4 s.
    EXPECT_LE(most, 5 * batch);
    StepSeconds(4.5f);
    EXPECT_EQ(Sliding(), 0);
}

// The spin is only seen: the look turns about the pick-up's up axis while the pick-up itself,
// its collider and any body on it stay still; without a picture nothing turns.
TEST_F(CollectableTest, TheSpinTurnsOnlyTheLookAndOnlyWhenDrawn) {
    Build();
    Play();
    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "headless");
        _engine->SetRendering(drawn);
        engine::GameObject& pick =
            spawner().references.CollectableTemplate.Instantiate({3, 0, 4}, engine::Identity());
        StepFrames(1);
        auto& c = *pick.GetComponent<Collectable>();
        ASSERT_NE(c.references.Model, nullptr);
        const engine::Quaternion root = pick.transform().rotation();
        const engine::Quaternion look = c.references.Model->localRotation();
        const uint32_t stamp = pick.transform().changeStamp();
        StepSeconds(1.0f);
        EXPECT_EQ(pick.transform().rotation(), root);
        EXPECT_EQ(pick.transform().changeStamp(), stamp);
        const engine::Quaternion turned = c.references.Model->localRotation();
        if (!drawn) {
            EXPECT_EQ(turned, look);
            continue;
        }
        // ScissorsRotationSpeed degrees a second, about the up axis only.
        EXPECT_NEAR(engine::Angle(look, turned),
                    match::GameManager::Constants().ScissorsRotationSpeed, 1.0f);
        const engine::Quaternion delta = turned * glm::inverse(look);
        EXPECT_LT(glm::distance(delta * engine::Vectors::up, engine::Vectors::up), 1e-4f);
    }
}

}  // namespace
}  // namespace items
