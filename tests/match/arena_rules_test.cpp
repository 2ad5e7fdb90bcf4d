// The match's timings and limits: timed spawns, their cap and their share of scissors, the rim's
// floor, and what the rim does to a pick-up left outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "arena_fixture.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "items/collectable.h"

namespace match {
namespace {

class ArenaRulesTest : public testing_support::ArenaFixture {
protected:
    void SetUp() override {
        ArenaFixture::SetUp();
        constants.EnnemySpawnScoreMax = 1;
        constants.CollectableSpawnTime = 1.0f;
    }
};

// A spawn is due CollectableSpawnTime after the timer is armed, and the timer is armed again in
// the frame after each try: spawn k comes k * (30 + 1) frames into play at 30 frames a second.
TEST_F(ArenaRulesTest, TimedSpawnsComeOnlyInPlayEverySpawnTimePlusAFrameUpToTheCap) {
    constants.CollectableMaxCount = 3;
    constants.ScissorsSpawnCoeff = 0.0f;
    Build();
    StepSeconds(3.0f);
    EXPECT_EQ(Count("Collectable"), 0) << "no timed spawn at home";
    Play();
    const struct {
        int frame;  // frames of play
        int count;
    } timeline[] = {{30, 0}, {31, 1}, {61, 1}, {62, 2}, {93, 3}, {400, 3}};
    int played = 0;
    for (const auto& t : timeline) {
        StepFrames(t.frame - played);
        played = t.frame;
        EXPECT_EQ(Count("Collectable"), t.count) << "after " << t.frame << " frames";
    }
}

TEST_F(ArenaRulesTest, ScissorsTakeTheirShareOfTimedSpawnsAndDoNotCountTowardTheCap) {
    const struct {
        float coeff;
        int scissors, regular;
    } cases[] = {{0.0f, 0, 1}, {1.0f, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "share " << c.coeff);
        constants.CollectableMaxCount = 1;
        constants.ScissorsSpawnCoeff = c.coeff;
        Build();
        Play();
        StepFrames(4 * 31);
        EXPECT_EQ(Count("CollectableScissors"), c.scissors);
        EXPECT_EQ(Count("Collectable"), c.regular);
    }
}

TEST_F(ArenaRulesTest, TheRimShrinksOnlyInPlayAndStopsAtItsMinimum) {
    constants.MapSize = 40.0f;
    constants.MapSizeMin = 35.0f;
    constants.MapSizeDecrementBySec = 3.0f;
    Build();
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(gm().MapSize(), 40.0f);
    Play();
    StepFrames(30);
    EXPECT_NEAR(gm().MapSize(), 37.0f, 1e-3f);
    StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(gm().MapSize(), 35.0f);
}

// Outside the rim a pick-up shrinks away; in play it comes back inside, anywhere else it is gone.
TEST_F(ArenaRulesTest, APickUpLeftOutsideTheRimReturnsInPlayAndGoesAtHome) {
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "in play" : "at home");
        Build();
        if (playing)
            Play();
        engine::GameObject& pick = spawner().references.CollectableTemplate.Instantiate(
            {gm().MapSize() + 5.0f, 0, 0}, engine::Identity());
        StepSeconds(1.0f);
        EXPECT_EQ(pick.activeSelf(), playing);
        if (playing) {
            EXPECT_LT(glm::length(pick.transform().position()), gm().MapSize());
        }
        // Its collider is back on either way, but a hidden pick-up is in no query.
        const auto* collider = pick.GetComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->enabled());
        const std::vector<engine::Collider*> found =
            engine::Physics::OverlapSphere(pick.transform().position(), 0.1f);
        EXPECT_EQ(std::count(found.begin(), found.end(), collider), playing ? 1 : 0);
    }
}

}  // namespace
}  // namespace match
