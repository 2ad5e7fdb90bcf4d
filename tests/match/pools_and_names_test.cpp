/*
 * Pins down the bot name list and the object pool that hands out reusable game objects. The name
 * tests read the list by index and by seeded random draw. The pool tests share a fixture that
 * builds a small pool, steps one frame so that it fills, and then marks slots as taken by
 * activating them. An inactive item counts as free, and a request activates the item it returns,
 * so the order of requests within a test matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "match/bot_names.h"
#include "match/object_pool.h"
#include "scene_fixture.h"

namespace match {
namespace {

TEST(BotNames, ListHasTheAgreedShape) {
    const auto names = BotNames::Split();
    // With 1183 names the valid indices run from 0 to 1182. Below, 1183 and -1 lie just outside,
    // and each logs one error, which gives the count of 2.
    ASSERT_EQ(names.size(), 1183u);
    EXPECT_EQ(names[0], "Player");
    EXPECT_EQ(names[1], "Marine");
    EXPECT_EQ(names[2], "Venita");
    EXPECT_EQ(names[3], "Kristal");
    for (const auto& n : names) {
        EXPECT_GE(n.size(), 3u) << n;
        EXPECT_LE(n.size(), 22u) << n;
    }
    EXPECT_EQ(BotNames::GetName(1182), names.back());
    engine::LogCapture log;
    EXPECT_EQ(BotNames::GetName(1183), "");
    EXPECT_EQ(BotNames::GetName(-1), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
}

TEST(BotNames, RandomNamesFollowTheSeed) {
    // The generator's state is shared, so the same seed has to be set again before the second draw
    // for it to repeat the first.
    engine::Random::InitState(3);
    const std::string a = BotNames::GetRandomName();
    engine::Random::InitState(3);
    EXPECT_EQ(BotNames::GetRandomName(), a);
}

class PoolTest : public testing_support::SceneFixture {
protected:
    ObjectPool& MakePool(int initial = 24, int grow = 24) {
        // Both sizes have to be set before the frame is stepped, because the pool reads them when
        // it fills.
        ObjectPool& p = scene().CreateGameObject("pool").AddComponent<ObjectPool>();
        p.templateObject = engine::Prefab("item", [](engine::GameObject&) {});
        p.initialSize = initial;
        p.reallocationSize = grow;
        StepFrames(1);  // fills the pool when it starts
        return p;
    }
};

TEST_F(PoolTest, FreshPoolHandsOutSlotZeroFirstAndGrowsWhenFull) {
    ObjectPool& p = MakePool();
    ASSERT_EQ(p.poolSize(), 24);
    for (const auto& ref : p.pool())
        EXPECT_FALSE(ref->activeSelf());
    EXPECT_EQ(p.GetNext(), p.pool()[0].get());
    EXPECT_EQ(&p.pool()[0]->transform().parent()->gameObject(), &p.gameObject());

    for (const auto& ref : p.pool())
        ref->SetActive(true);
    engine::GameObject* extra = p.GetNext();
    EXPECT_EQ(p.poolSize(), 48);
    const auto& pool = p.pool();
    const auto at =
        std::find_if(pool.begin(), pool.end(), [&](auto& r) { return r.get() == extra; });
    EXPECT_GE(at - pool.begin(), 24);
}

TEST_F(PoolTest, ProbingStepsGrowByOne) {
    ObjectPool& p = MakePool(10, 5);
    // Each request probes from the cursor by +1, then +2 more, +3 more, ...
    EXPECT_EQ(p.GetNext(), p.pool()[0].get());
    EXPECT_EQ(p.GetNext(), p.pool()[1].get());
    // Activating an item by hand makes the pool treat it as taken, without moving the probing
    // cursor.
    p.pool()[2]->SetActive(true);
    EXPECT_EQ(p.GetNext(), p.pool()[4].get());  // 2 is taken, 2 + 2 = 4 is free
    p.pool()[5]->SetActive(true);
    // The pool has 10 slots, so the third step from 4 wraps: 7 + 3 = 10 becomes slot 0.
    p.pool()[7]->SetActive(true);
    // From 4: 5, 7, 0 and 4 are in use, then 4 + 5 = 9 is free.
    EXPECT_EQ(p.GetNext(), p.pool()[9].get());
}

TEST_F(PoolTest, WithoutReallocateNeverGrows) {
    ObjectPool& p = MakePool(4, 4);
    for (const auto& ref : p.pool())
        ref->SetActive(true);
    EXPECT_EQ(p.GetNextWhithoutReallocate(), nullptr);
    EXPECT_EQ(p.poolSize(), 4);
    p.ResetAll();
    for (const auto& ref : p.pool())
        EXPECT_FALSE(ref->activeSelf());
}

TEST_F(PoolTest, APoolThatCannotGrowSaysSoInsteadOfSpinning) {
    // A reallocation size of 0 leaves nothing to grow by, so the request has to end with null and
    // one logged error.
    ObjectPool& p = MakePool(1, 0);
    engine::LogCapture log;
    EXPECT_EQ(p.GetNext(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

// An empty component type, which the test adds to the first item only.
struct Marker final : engine::Component {};

TEST_F(PoolTest, AnObjectWithoutTheAskedComponentIsLoggedAndHandedBack) {
    ObjectPool& p = MakePool(2, 2);
    p.pool()[0]->AddComponent<Marker>();
    engine::LogCapture log;
    EXPECT_EQ(p.GetNext<Marker>("marker"), p.pool()[0]->GetComponent<Marker>());
    EXPECT_EQ(p.GetNext<Marker>("marker"), nullptr);  // the second item has none
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    // The item that failed the request must be inactive again, or its slot would stay taken with
    // nobody holding it.
    EXPECT_FALSE(p.pool()[1]->activeSelf());
}

}  // namespace
}  // namespace match
