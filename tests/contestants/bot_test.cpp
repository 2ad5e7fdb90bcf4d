#include <gtest/gtest.h>

#include "arena_fixture.h"
#include "contestants/bot_controller.h"
#include "contestants/hair.h"
#include "engine/core/layers.h"
#include "engine/physics/sphere_collider.h"

namespace contestants {
namespace {

class BotTest : public testing_support::ArenaFixture {
protected:
    void SetUp() override {
        ArenaFixture::SetUp();
        constants.EnnemySpawnScoreMax = 1;
        constants.IACheckAheadTimeMin = constants.IACheckAheadTimeMax = 0.1f;
    }
    BotController& bot() { return *character(1).gameObject().GetComponent<BotController>(); }
    void Freeze(int i) {
        character(i).Rigid()->SetConstraints(engine::kFreezeAll);
        character(i).Rigid()->SetVelocity(engine::Vector3(0.0f));
    }
    // The tail tip of the player's strand 0 (a cut may shorten it), put `ahead` units in front
    // of the bot.
    void RivalHairAhead(float ahead) {
        engine::Transform& rot = *character(1).Rotator();
        strand(0).back()->transform().SetPosition(character(1).transform().position() +
                                                  rot.forward() * ahead);
        Freeze(0);
    }
};

TEST_F(BotTest, BotsStandStillAtHomeAndRunInPlay) {
    Build();
    const engine::Vector3 start = character(1).transform().position();
    StepFrames(20);
    EXPECT_LT(glm::distance(character(1).transform().position(), start), 0.05f);
    Play();
    StepFrames(20);
    EXPECT_GT(glm::distance(character(1).transform().position(), start), 2.0f);
}

TEST_F(BotTest, ABotPressedAgainstSomethingChoosesAgainOnItsTenthStillFrame) {
    Build();
    Play();
    StepFrames(2);
    Freeze(1);
    StepFrames(1);
    int last = bot().noMoveCount();
    int resets = 0;
    for (int i = 0; i < 25; ++i) {
        StepFrames(1);
        if (bot().noMoveCount() < last) {
            ++resets;
            EXPECT_EQ(last, 9);
        }
        last = bot().noMoveCount();
    }
    EXPECT_GE(resets, 2);
}

TEST_F(BotTest, RivalHairAheadGivesAnEvasiveTargetAlongTheHitNormal) {
    Build();
    Play();
    StepFrames(3);
    Freeze(1);
    engine::Vector3 seen{0.0f};  // where the hair lay when the bot last looked
    for (int i = 0; i < 10 && !bot().ahead(); ++i) {
        RivalHairAhead(2.0f);
        seen = strand(0).back()->transform().position();
        StepFrames(1);
    }
    ASSERT_TRUE(bot().ahead());
    EXPECT_EQ(bot().pointToReach().y, 0.0f);
    const engine::Vector3 p = character(1).transform().position();
    const engine::Vector3 away = bot().pointToReach() - p;
    EXPECT_NEAR(glm::length(engine::Vector3(away.x, 0, away.z)), 6.0f, 0.5f);
    // Away from the hair it saw ahead, never into it.
    const engine::Vector3 hair = seen - p;
    EXPECT_LT(away.x * hair.x + away.z * hair.z, 0.0f);
}

TEST_F(BotTest, OwnHairAndAllHairUnderTheScissorsAreNotAvoided) {
    for (bool scissors : {false, true}) {
        Build();
        Play();
        StepFrames(3);
        Freeze(1);
        if (scissors)
            character(1).AddScissors();
        for (int i = 0; i < 10; ++i) {
            if (scissors) {
                RivalHairAhead(2.0f);
            } else {
                strand(1)[8]->transform().SetPosition(character(1).transform().position() +
                                                      character(1).Rotator()->forward() * 2.0f);
            }
            StepFrames(1);
            EXPECT_FALSE(bot().ahead()) << (scissors ? "scissors" : "own hair");
        }
    }
}

TEST_F(BotTest, PickUpsNearerThanTwoAndAHalfAreNeverChosen) {
    constants.IACheckTargetRandomCoeff = 1.0f;  // every candidate at 2.5 or more is taken
    Build();
    const engine::Vector3 p = character(1).transform().position();
    auto& tpl = spawner().references.CollectableTemplate;
    tpl.Instantiate(p + engine::Vector3(1.5f, 0, 0), engine::Identity());
    engine::GameObject& far = tpl.Instantiate(p + engine::Vector3(0, 0, 4.0f), engine::Identity());
    tpl.Instantiate(p + engine::Vector3(0, 0, 9.0f), engine::Identity());
    engine::Physics::SyncTransforms();
    const engine::Vector3 chosen = bot().CheckCollectable();
    EXPECT_LT(glm::distance(chosen, far.transform().position()), 1e-3f);
}

TEST_F(BotTest, ReachingTheTargetChoosesANewOneInTheSameFrame) {
    Build();
    Play();
    StepFrames(3);
    Freeze(1);
    const engine::Vector3 target = bot().pointToReach();
    character(1).transform().SetPosition(
        {target.x, character(1).transform().position().y, target.z});
    StepFrames(1);
    EXPECT_NE(bot().pointToReach(), target);
}

TEST_F(BotTest, ATargetLeftOutsideByTheShrinkingRimIsAbandonedInTheFirstFrameItIsOut) {
    constants.IACheckTargetRandomCoeff = 1.0f;
    constants.MapSize = 30.0f;
    constants.MapSizeMin = 4.0f;
    constants.MapSizeDecrementBySec = 15.0f;  // half a unit a frame
    Build();
    // A held bot heading for a spot near the rim; the pick-up that gave the spot goes away, so
    // the next choice can only be a random one inside the arena.
    Place(character(1), {0, character(1).transform().position().y, 20.0f});
    Freeze(1);
    engine::GameObject& pickUp =
        spawner().references.CollectableTemplate.Instantiate({0, 0, 27.8f}, engine::Identity());
    engine::Physics::SyncTransforms();
    bot().SetDirection();
    const engine::Vector3 target = bot().pointToReach();
    ASSERT_LT(glm::distance(target, engine::Vector3(0, 0, 27.8f)), 1e-3f);
    pickUp.SetActive(false);
    Play();
    int frame = 0;
    for (; frame < 30 && glm::length(target) <= gm().MapSize(); ++frame) {
        ASSERT_EQ(bot().pointToReach(), target) << "frame " << frame;
        StepFrames(1);
    }
    ASSERT_GT(glm::length(target), gm().MapSize());
    // Well before the held bot's stuck count could have chosen again.
    EXPECT_LT(frame, BotController::kStuckLimit - 1);
    EXPECT_NE(bot().pointToReach(), target);
    EXPECT_LE(glm::length(bot().pointToReach()), gm().MapSize());
}

// ---- Personalities beyond the plain logic --------------------------------------------------

class BotProfileTest : public BotTest {
protected:
    void SetUp() override {
        BotTest::SetUp();
        constants.PlayerCount = 3;
    }
    // Bot 1 with `profile`, quick to react, the others held where they are put.
    void Ready(match::BotProfile profile) {
        profile.ReactionMin = profile.ReactionMax = 0.05f;
        Build();
        bot().SetProfile(profile);
        Play();
    }
    // A lone segment of character 2's hair lying at `p`: an obstacle that stays put.
    void HairAt(const engine::Vector3& p) {
        engine::GameObject& go = scene().CreateGameObject("loose hair");
        go.SetTag("Hair");
        go.SetLayer(engine::LayerMask::NameToLayer("Hair"));
        go.AddComponent<Hair>().Init(character(2));
        auto& col = go.AddComponent<engine::SphereCollider>();
        col.SetIsTrigger(true);
        col.SetRadius(0.5f);
        go.transform().SetPosition(p);
    }
};

// The hunter heads its prey off: it aims ahead of where the prey runs, not at the prey.
TEST_F(BotProfileTest, AHunterAimsAheadOfItsPreyAndNeverThroughHair) {
    match::BotProfile hunter;
    hunter.HuntRadius = 60.0f;
    hunter.HuntLead = 6.0f;
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "hair on the way" : "clear way");
        Ready(hunter);
        Freeze(2);
        Place(character(2), {-60, 0, -60});
        Place(character(0), {0, 0, 0});  // the player runs +z at full speed
        Place(character(1), {25, 0, 0});
        Freeze(1);
        if (blocked)
            for (float x = 2.0f; x < 24.0f; x += 1.0f)
                HairAt({x, 0.3f, 6.0f + (x - 2.0f) * 0.3f});
        StepFrames(6);
        const engine::Vector3 prey = character(0).transform().position();
        const engine::Vector3 aim = bot().pointToReach();
        const bool headingOff = aim.z > prey.z + 5.0f && std::abs(aim.x - prey.x) < 2.0f;
        EXPECT_EQ(headingOff, !blocked) << aim.x << "," << aim.z << " prey " << prey.z;
    }
}

TEST_F(BotProfileTest, ACowardBacksAwayFromARivalThatComesTooNear) {
    match::BotProfile coward;
    coward.KeepAway = 14.0f;
    Ready(coward);
    Freeze(0);
    Freeze(2);
    Place(character(2), {-60, 0, -60});
    Place(character(1), {10, 0, 0});
    Place(character(0), {2, 0, 0});
    Freeze(1);
    StepFrames(4);
    const engine::Vector3 away = bot().pointToReach() - character(1).transform().position();
    EXPECT_GT(away.x, 10.0f);  // straight away from the rival on its left
    EXPECT_NEAR(std::hypot(away.x, away.z), 14.0f, 1.0f);
}

// Early on a bot with a home time leaves a pick-up nearer to a rival alone.
TEST_F(BotProfileTest, DuringItsHomeTimeABotTakesOnlyPickUpsNearerToItself) {
    for (const float home : {0.0f, 10.0f}) {
        SCOPED_TRACE(::testing::Message() << "home time " << home);
        match::BotProfile p;
        p.HomeTime = home;
        p.Appetite = 1.0f;
        Ready(p);
        Freeze(0);
        Freeze(1);
        Freeze(2);
        Place(character(2), {-60, 0, -60});
        Place(character(1), {0, 0, 0});
        Place(character(0), {10, 0, 0});
        spawner().references.CollectableTemplate.Instantiate({8, 0, 0}, engine::Identity());
        StepFrames(2);
        bot().SetDirection();
        const bool tookIt = glm::distance(bot().pointToReach(), engine::Vector3(8, 0, 0)) < 0.5f;
        EXPECT_EQ(tookIt, home == 0.0f);
    }
}

}  // namespace
}  // namespace contestants
