#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "arena_fixture.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/renderer.h"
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

// What a drop does from its creation to its rest, frame by frame, for comparing drops.
struct DropTrace {
    std::vector<engine::Vector3> positions, scales;
    std::vector<engine::Quaternion> rotations;
    std::vector<int> sliding;
    std::vector<uint64_t> idSteps;  // each collider's id less the first one's
    bool idsAfterOthers = true;     // every dropped collider's id above every older one's
    size_t bodies = 0;
    float nextRandom = 0.0f;
};

class RecycledCollectableTest : public CollectableTest {
protected:
    // Where the second batch comes from: the first batch's pick-ups, parked when taken; a new
    // copy of the template, which has nothing parked, so that they are built anew; or a new copy
    // stocked ahead, so that they wake from its stock.
    enum class Source { Recycled, Built, Stocked };
    // Drops a batch, has every pick-up of it taken, then drops a second batch along the same
    // hair and follows it to rest.
    DropTrace SecondDrop(Source source, std::vector<engine::GameObject*>* first = nullptr,
                         std::vector<engine::GameObject*>* second = nullptr) {
        _lost.clear();
        BuildStill();
        std::vector<engine::GameObject*> taken = Drop();
        StepFrames(2);
        for (engine::GameObject* go : taken)
            go->GetComponent<Collectable>()->Destroy();
        StepFrames(1);
        engine::Prefab& prefab = spawner().references.CollectableTemplate;
        if (source != Source::Recycled)
            prefab = scenes::CollectableTemplate();
        // Stocked before the collider below is made: the stock's colliders still come after it.
        if (source == Source::Stocked) {
            EXPECT_EQ(prefab.Stock(taken.size()), taken.size());
        }
        // A collider made meanwhile: the drop's come after it, as new ones would.
        scene().CreateGameObject("Meanwhile").AddComponent<engine::SphereCollider>();
        std::vector<uint64_t> older;
        for (auto* c : scene().FindObjectsOfType<engine::Collider>())
            older.push_back(c->physicsId());
        const size_t parked = prefab.parkedCount();
        const std::vector<engine::GameObject*> dropped = Drop();
        EXPECT_EQ(prefab.parkedCount(), source == Source::Built ? 0 : parked - dropped.size());
        DropTrace t;
        for (engine::GameObject* go : dropped) {
            const uint64_t id = go->GetComponent<engine::Collider>()->physicsId();
            t.idSteps.push_back(id - dropped[0]->GetComponent<engine::Collider>()->physicsId());
            for (uint64_t o : older)
                t.idsAfterOthers = t.idsAfterOthers && id > o;
        }
        for (int frame = 0; frame < 150; ++frame) {
            for (engine::GameObject* go : dropped) {
                t.positions.push_back(go->transform().position());
                t.rotations.push_back(go->transform().rotation());
                t.scales.push_back(go->transform().localScale());
            }
            t.sliding.push_back(Sliding());
            StepFrames(1);
        }
        t.bodies = Bodies();
        t.nextRandom = engine::Random::value();
        if (first)
            *first = taken;
        if (second)
            *second = dropped;
        return t;
    }
};

// A recycled pick-up is a new one in every way the match can see: the same place, turn, growth,
// slide and rest, the collider ordered after every older one, the same draws from the random
// stream.
// The same holds of a pick-up stocked ahead: stocking draws nothing and takes no id, and the
// stock being made up again after a drop changes nothing either.
TEST_F(RecycledCollectableTest, ARecycledOrStockedDropBehavesAsANewOneFromCreationToRest) {
    std::vector<engine::GameObject*> first, second;
    const DropTrace fresh = SecondDrop(Source::Built, &first, &second);
    ASSERT_EQ(second.size(), 12u);
    for (engine::GameObject* go : second)
        EXPECT_EQ(std::find(first.begin(), first.end(), go), first.end()) << "a recycled one";
    EXPECT_TRUE(fresh.idsAfterOthers);
    for (const Source source : {Source::Recycled, Source::Stocked}) {
        SCOPED_TRACE(source == Source::Recycled ? "recycled" : "stocked");
        const DropTrace t = SecondDrop(source, &first, &second);
        for (engine::GameObject* go : second)
            EXPECT_EQ(std::find(first.begin(), first.end(), go) != first.end(),
                      source == Source::Recycled);
        EXPECT_EQ(t.positions, fresh.positions);
        EXPECT_EQ(t.rotations, fresh.rotations);
        EXPECT_EQ(t.scales, fresh.scales);
        EXPECT_EQ(t.sliding, fresh.sliding);
        EXPECT_EQ(t.idSteps, fresh.idSteps);
        EXPECT_TRUE(t.idsAfterOthers);
        EXPECT_EQ(t.bodies, fresh.bodies);
        EXPECT_EQ(t.nextRandom, fresh.nextRandom);
    }
}

// Between its taking and its next drop a parked pick-up is out of the rules' sight: nothing finds
// it, nothing draws it or its shadow, no contact or query meets it (its collider is out of the
// physics), and it holds no body.
TEST_F(RecycledCollectableTest, AParkedPickUpIsInvisibleToTheRules) {
    BuildStill();
    const std::vector<engine::GameObject*> taken = Drop();
    ASSERT_FALSE(taken.empty());
    const size_t bodiesBefore = Bodies() - taken.size();
    StepFrames(1);
    // The stock the drop took from is made up again in that frame.
    const size_t stocked = spawner().references.CollectableTemplate.parkedCount();
    EXPECT_EQ(stocked, match::SpawnManager::kStockedPerContestant *
                           static_cast<size_t>(match::GameManager::Constants().PlayerCount));
    const engine::Vector3 where = taken[0]->transform().position();
    std::vector<engine::Renderer*> looks;
    for (engine::GameObject* go : taken) {
        looks.push_back(go->GetComponent<Collectable>()->references.Renderer);
        go->GetComponent<Collectable>()->Destroy();
    }
    StepFrames(1);
    EXPECT_EQ(spawner().references.CollectableTemplate.parkedCount(), stocked + taken.size());
    EXPECT_EQ(Count("Collectable"), 0);
    EXPECT_TRUE(scene().FindObjectsOfType<Collectable>(true).empty());
    EXPECT_EQ(Bodies(), bodiesBefore);
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_FALSE(taken[i]->activeInHierarchy());
        EXPECT_EQ(taken[i]->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_FALSE(taken[i]->GetComponent<engine::Collider>()->registered());
        const auto& drawn = engine::Renderer::allRenderers();
        EXPECT_EQ(std::find(drawn.begin(), drawn.end(), looks[i]), drawn.end());
        const auto& shadows = engine::BlobShadow::allShadows();
        EXPECT_EQ(
            std::find(shadows.begin(), shadows.end(), taken[i]->GetComponent<engine::BlobShadow>()),
            shadows.end());
    }
    EXPECT_TRUE(
        engine::Physics::OverlapSphere(where, 2.0f, engine::LayerMask::GetMask({"Collectable"}))
            .empty());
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
