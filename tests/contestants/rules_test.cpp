#include <gtest/gtest.h>

#include "arena_fixture.h"
#include "engine/anim/animator.h"
#include "engine/physics/sphere_collider.h"
#include "engine/time/time.h"
#include "items/scissors.h"

namespace contestants {
namespace {

using STATES = match::GameManager::STATES;

class RulesTest : public testing_support::ArenaFixture {
protected:
    void SetUp() override {
        ArenaFixture::SetUp();
        constants.EnnemySpawnScoreMax = 1;  // no head start: strands of exactly 10
    }
    // Moves segment j of character b's strand 0 into character a's body; the next step reports
    // the contact.
    void Put(int a, int b, size_t j) {
        strand(b)[j]->transform().SetPosition(character(a).transform().position() +
                                              engine::Vector3(0, 0.6f, 0));
    }
    void Touch(int a, int b, size_t j) {
        Put(a, b, j);
        StepFrames(1);
    }
    // Freezes a character so that its own driver does not walk it away from where it is put.
    void Hold(int i) {
        character(i).gameObject().GetComponent<engine::Rigidbody>()->SetConstraints(
            engine::kFreezeAll);
    }
};

TEST_F(RulesTest, OwnHairNeverKills) {
    Build();
    Play();
    Touch(0, 0, 6);
    EXPECT_FALSE(character(0).Died());
}

TEST_F(RulesTest, RunningIntoALivingRivalsHairKills) {
    Build();
    Play();
    Touch(1, 0, 6);
    EXPECT_TRUE(character(1).Died());
    // The only rival gone: the player wins in the same frame, and dances.
    EXPECT_EQ(gm().State(), STATES::GAMEOVER);
    auto* animator = character(0).gameObject().GetComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->currentState(), "Dance");
}

TEST_F(RulesTest, HairOfAFallingOrWinningRivalNeverKills) {
    constants.PlayerCount = 3;
    Build();
    Play();
    character(2).Die();  // falling, hair still there until DieAnimDuration
    Touch(1, 2, 6);
    EXPECT_FALSE(character(1).Died());
}

TEST_F(RulesTest, TheWinnersHairNeverKills) {
    constants.PlayerCount = 3;
    Build();
    Play();
    character(0).Victory();
    Touch(1, 0, 6);
    EXPECT_FALSE(character(1).Died());
}

TEST_F(RulesTest, ContactsWithObjectsThatAreNoPickUpOrHairAreIgnored) {
    Build();
    Play();
    for (const char* tag : {"Hair", "Collectable", "CollectableScissors", "Untagged"}) {
        engine::GameObject& thing = scene().CreateGameObject("thing");
        thing.SetTag(tag);
        thing.transform().SetPosition(character(1).transform().position() +
                                      engine::Vector3(0, 0.6f, 0));
        auto& col = thing.AddComponent<engine::SphereCollider>();
        col.SetIsTrigger(true);
        col.SetRadius(0.3f);
        StepFrames(1);
        scene().Destroy(thing);
        StepFrames(1);
    }
    EXPECT_FALSE(character(1).Died());
    EXPECT_EQ(character(1).Score(), 0);
    EXPECT_FALSE(character(1).ScissorsEffect());
}

TEST_F(RulesTest, APoweredBodyIsImmuneAndLeavesScissorsPickUpsLying) {
    Build();
    Play();
    character(1).AddScissors();
    Touch(1, 0, 6);
    EXPECT_FALSE(character(1).Died());

    const int before = Count("CollectableScissors");
    engine::GameObject& pick = spawner().references.CollectableScissorsTemplate.Instantiate(
        character(1).transform().position() + engine::Vector3(0.2f, 0, 0), engine::Identity());
    StepFrames(2);
    EXPECT_TRUE(pick.IsAlive());
    EXPECT_EQ(Count("CollectableScissors"), before + 1);
}

TEST_F(RulesTest, WhenTwoTouchEachOthersHairInOneStepOnlyTheFirstDies) {
    constants.PlayerCount = 3;
    Build();
    Play();
    // Each one's hair arrives in the other's body in the same step.
    Put(1, 2, 7);
    Put(2, 1, 7);
    StepFrames(1);
    EXPECT_NE(character(1).Died(), character(2).Died());
}

TEST_F(RulesTest, TheScissorsPowerBlinksAndEndsOnTime) {
    Build();
    Play();
    engine::GameObject& blades = character(0).references.Scissors->gameObject();
    character(0).AddScissors();
    // Defaults: solid for 1 s, then four steps of 1.625 s (hidden, shown, hidden, shown).
    const struct {
        float at;
        bool shown;
    } timeline[] = {{0.9f, true},  {1.1f, false}, {2.5f, false}, {2.8f, true}, {4.1f, true},
                    {4.4f, false}, {5.7f, false}, {6.0f, true},  {7.4f, true}, {7.6f, false}};
    float now = 0.0f;
    for (const auto& t : timeline) {
        StepSeconds(t.at - now);
        now = t.at;
        EXPECT_EQ(blades.activeSelf(), t.shown) << t.at;
        EXPECT_EQ(character(0).ScissorsEffect(), t.at < 7.5f) << t.at;
    }
}

TEST_F(RulesTest, CutsKeepTheFirstSegmentsAndCostWhatIsLost) {
    const struct {
        int strandLength;  // points of score first, to reach it
        size_t at;
        size_t keep;
        int dropped;
    } cases[] = {{10, 0, 4, 3}, {10, 4, 4, 3}, {10, 7, 7, 2}, {10, 9, 9, 1}, {25, 5, 5, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.strandLength << " at " << c.at);
        Build();
        Play();
        while (strand(0).size() < static_cast<size_t>(c.strandLength))
            character(0).AddScore();
        character(0).SetScore(100);
        const int pickupsBefore = Count("Collectable");
        const size_t n = strand(0).size();
        character(0).Cut(*strand(0, 2)[c.at], &character(1));
        for (const auto& s : hair(0).hairList())
            EXPECT_EQ(s.size(), c.keep) << c.at;
        EXPECT_EQ(character(0).Score(), 100 - static_cast<int>(n - c.keep));
        EXPECT_EQ(Count("Collectable") - pickupsBefore, c.dropped)
            << c.strandLength << " at " << c.at;
    }
}

TEST_F(RulesTest, ASegmentAlreadyCutInTheSameFrameCausesNothing) {
    Build();
    Play();
    character(0).SetScore(10);
    Hair* tail = strand(0).back();
    character(0).Cut(*strand(0)[6]);
    const int score = character(0).Score();
    const int pickups = Count("Collectable");
    character(0).Cut(*tail);  // removed by the first cut, still in the scene this frame
    EXPECT_EQ(character(0).Score(), score);
    EXPECT_EQ(Count("Collectable"), pickups);
}

TEST_F(RulesTest, DeathShedsTheHairAsPickUpsAndTheBodyLeavesLater) {
    Build();
    Play();
    const int before = Count("Collectable");
    const size_t n = strand(1).size();
    character(1).Die();
    EXPECT_TRUE(character(1).Died());
    StepSeconds(0.9f);
    EXPECT_EQ(strand(1).size(), n);  // shed DieAnimDuration after the death
    StepSeconds(0.2f);
    EXPECT_TRUE(hair(1).hairList().empty());
    EXPECT_EQ(Count("Collectable") - before, static_cast<int>((n + 1) / 2));
    EXPECT_TRUE(character(1).gameObject().activeSelf());
    StepSeconds(1.0f);
    EXPECT_FALSE(character(1).gameObject().activeSelf());
}

TEST_F(RulesTest, ADeathBeforeTheHairExistsLeavesNoHairBehind) {
    Build();
    // A character made now has no strands until the end of its first frame.
    engine::GameObject& body =
        spawner().references.CharacterTemplate.Instantiate({20, 0, 20}, engine::Identity());
    auto& hairOf = *body.GetComponent<CharacterHair>();
    hairOf.OnDie();
    StepFrames(2);
    EXPECT_TRUE(hairOf.hairList().empty());
    EXPECT_EQ(Count("Hair"), static_cast<int>(4 * (strand(0).size() + strand(1).size())));
}

TEST_F(RulesTest, PickUpsScoreAndGrowTheHair) {
    Build();
    Play();
    Hold(0);
    const size_t n = strand(0).size();
    spawner().references.CollectableTemplate.Instantiate(character(0).transform().position(),
                                                         engine::Identity());
    StepFrames(2);
    EXPECT_EQ(character(0).Score(), 1);
    EXPECT_EQ(strand(0).size(), n + 5);
}

// The body's capsule and its sensor begin touching a pick-up at slightly different distances, so a
// frame of several fixed steps can see one begin in one step and the other in the next.
TEST_F(RulesTest, APickUpScoresOnceWhicheverColliderTouchesItLater) {
    Build();
    Play();
    Place(character(0), {0, 0, -40});
    StepFrames(5);  // running straight ahead (+z) at full speed
    for (float d = 1.20f; d < 1.43f; d += 0.02f) {
        SCOPED_TRACE(::testing::Message() << "pick-up " << d << " ahead");
        const int before = character(0).Score();
        spawner().references.CollectableTemplate.Instantiate(
            character(0).transform().position() + engine::Vector3(0, 0, d), engine::Identity());
        _engine->Frame(0.1f);  // five fixed steps
        EXPECT_EQ(character(0).Score(), before + 1);
    }
}

TEST_F(RulesTest, ThePowerMultipliesTheSpeedAndNothingElseDoes) {
    constants.ScissorsSpeedMuliplier = 1.5f;
    constants.BaseSpeed = 8.0f;
    Build();
    Play();
    Place(character(0), {0, 0, -30});
    const struct {
        bool powered;
        float speed;
    } cases[] = {{false, 8.0f}, {true, 12.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.powered ? "powered" : "plain");
        if (c.powered)
            character(0).AddScissors();
        StepFrames(3);
        const engine::Vector3 v = character(0).Rigid()->velocity();
        EXPECT_NEAR(std::hypot(v.x, v.z), c.speed, 1e-3f);
    }
}

// Each frame turns the fraction deltaTime * BaseRotationSpeed of the way (all of it from 1 on),
// by a normalised linear blend of the two rotations.
TEST_F(RulesTest, TurningTakesTheTunedShareOfTheWayEachFrame) {
    const struct {
        float rate;
        float yawAfterOneFrame;  // degrees, turning from +z to +x
    } cases[] = {{3.0f, 8.333f}, {15.0f, 45.0f}, {30.0f, 90.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rate " << c.rate);
        constants.BaseRotationSpeed = c.rate;
        Build();
        Play();
        StepFrames(1);  // deltaTime is one frame from here on
        character(0).Rotator()->SetRotation(engine::Identity());
        character(0).Translate({1, 0, 0});
        const engine::Vector3 f = character(0).Rotator()->forward();
        EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), c.yawAfterOneFrame, 0.05f);
    }
}

TEST_F(RulesTest, TheRimHoldsBodiesJustInsideItAndLeavesTheRestAlone) {
    Build();
    Play();
    Hold(0);
    const float limit = gm().MapSize() - 0.5f;
    const struct {
        engine::Vector3 at;
        float expected;  // distance from the centre after a step
    } cases[] = {{{0, 0, 20}, 20.0f}, {{limit + 10.0f, 0, 0}, limit}, {{-60, 0, -90}, limit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.z);
        Place(character(0), c.at);
        StepFrames(2);
        EXPECT_NEAR(glm::length(character(0).transform().position()), c.expected, 0.05f);
    }
}

TEST_F(RulesTest, ACutNeverTakesTheScoreBelowZeroAndTheDeadScoreNothing) {
    Build();
    Play();
    const struct { int score, cut, left; } cases[] = {{10, 4, 6}, {3, 3, 0}, {3, 5, 0}};
    for (const auto& c : cases) {
        character(0).SetScore(c.score);
        character(0).CutScore(c.cut);
        EXPECT_EQ(character(0).Score(), c.left) << c.score << " - " << c.cut;
    }
    character(1).SetScore(4);
    const size_t hairBefore = strand(1).size();
    character(1).Die();
    character(1).AddScore();
    EXPECT_EQ(character(1).Score(), 4);
    EXPECT_EQ(strand(1).size(), hairBefore);
}

// The blades cut living rivals' hair only.
TEST_F(RulesTest, BladesCutOnlyTheHairOfALivingRival) {
    constants.PlayerCount = 3;
    Build();
    Play();
    items::Scissors& blades = *character(0).references.Scissors;
    character(2).Die();
    engine::GameObject& stranger = scene().CreateGameObject("stranger");
    stranger.SetTag("Hair");  // tagged as hair but no segment
    auto& strangerCollider = stranger.AddComponent<engine::SphereCollider>();
    const struct {
        const char* what;
        engine::Collider* other;
        int owner;  // whose strands must shrink, or -1
    } cases[] = {
        {"own hair", strand(0)[6]->GetComponent<engine::Collider>(), -1},
        {"a dead rival's hair", strand(2)[6]->GetComponent<engine::Collider>(), -1},
        {"no segment", &strangerCollider, -1},
        {"a living rival's hair", strand(1)[6]->GetComponent<engine::Collider>(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.other, nullptr);
        const size_t before[] = {strand(0).size(), strand(1).size(), strand(2).size()};
        blades.OnTriggerEnter(*c.other);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(strand(i).size() < before[i], i == c.owner) << "character " << i;
    }
}

}  // namespace
}  // namespace contestants
