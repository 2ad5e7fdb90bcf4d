/*
 * Plays the real game scene to check the particle bursts shown when a pick-up is taken or a
 * character dies. Bursts come from two pools under "Pools"; an active item there is a burst in
 * progress, and it must turn inactive by itself when it ends. The tests first freeze the
 * characters, cause one event, and then look at the active items for number, colour and place. The
 * last test lets the autopilot play instead, and compares the event logs of two runs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "contestants/player_controller.h"
#include "engine/core/scene.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/texture_patterns.h"
#include "game_fixture.h"
#include "items/collectable.h"
#include "match/object_pool.h"
#include "match/pool_manager.h"
#include "services/event_log.h"
#include "temp_path.h"

namespace scenes {
namespace {

using engine::Color;
using engine::ParticleSystem;
using engine::Vector3;

class BurstsTest : public testing_support::GameFixture {
protected:
    // The object and its ObjectPool must both exist, as the result is dereferenced unchecked; this
    // needs a started game.
    const match::ObjectPool& Pool(const char* name) {
        return *scene().Find(std::string("Pools/") + name)->GetComponent<match::ObjectPool>();
    }
    std::vector<ParticleSystem*> Playing(const char* pool) {
        std::vector<ParticleSystem*> out;
        for (const auto& go : Pool(pool).pool())
            if (go && go->activeSelf())
                out.push_back(go->GetComponent<ParticleSystem>());
        return out;
    }
    // Everybody stands still, so that nothing but the test takes pick-ups or dies.
    void HoldEveryone() {
        for (contestants::Character* c : spawner().Characters())
            c->Rigid()->SetConstraints(engine::kFreezeAll);
    }
    // Compares the colour channels alone; alpha is left out.
    static void ExpectRgb(const Color& got, const Color& want) {
        EXPECT_NEAR(got.r, want.r, 0.01f);
        EXPECT_NEAR(got.g, want.g, 0.01f);
        EXPECT_NEAR(got.b, want.b, 0.01f);
    }
};

TEST_F(BurstsTest, TakingAPickUpBurstsInItsColourWhereItLay) {
    StartPlay();
    HoldEveryone();
    // The mean of the two stripe colours is the colour the first case expects: (0.2 + 0.4) / 2 =
    // 0.3, (0.4 + 0.8) / 2 = 0.6 and (0.8 + 0.4) / 2 = 0.6.
    const Color blue(0.2f, 0.4f, 0.8f);
    const auto stripes =
        engine::MakePatternTexture(engine::TexturePattern::Stripes, blue, Color(0.4f, 0.8f, 0.4f));
    struct Case {
        const engine::Prefab& pickUp;
        std::shared_ptr<engine::Texture> texture;  // none: as the template made it
        Color color;  // what it reads as: its texture's mean times its tint
    } cases[] = {
        {spawner().references.CollectableTemplate, stripes, Color(0.3f, 0.6f, 0.6f)},
        {spawner().references.CollectableScissorsTemplate, nullptr, Color(1.0f, 0.3f, 0.35f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickUp.name());
        // Close enough to be taken by the standing player, yet 0.3 to the side, so a burst placed
        // at the player would miss the 0.01 tolerance below.
        const Vector3 at = player().transform().position() + Vector3(0.3f, 0, 0);
        engine::GameObject& go = c.pickUp.Instantiate(at, engine::Identity());
        if (c.texture)
            go.GetComponent<items::Collectable>()->SetColor(c.texture);
        // The reference turns false once the object is destroyed, which shows that the pick-up was
        // really taken.
        const engine::Ref<engine::GameObject> taken(go);
        StepFrames(2);
        ASSERT_FALSE(taken);
        const auto bursts = Playing("PickUpBursts");
        ASSERT_EQ(bursts.size(), 1u);
        const ParticleSystem& b = *bursts[0];
        EXPECT_FALSE(b.particles().empty());
        ExpectRgb(b.startColor, c.color);
        const Vector3 d = b.transform().position() - at;
        // Only the distance along the ground counts; the burst may sit higher or lower than the
        // pick-up did.
        EXPECT_LT(std::hypot(d.x, d.z), 0.01f);
        StepSeconds(0.6f);  // long enough for the short burst to end
        EXPECT_TRUE(Playing("PickUpBursts").empty());
    }
    EXPECT_TRUE(Playing("DeathBursts").empty());
}

TEST_F(BurstsTest, ADeathBurstsLargerInTheLooksColour) {
    StartPlay();
    HoldEveryone();
    contestants::Character& bot = *spawner().Characters()[1];
    // Read before Die(), so that the burst is compared with where the bot stood when it was
    // killed.
    const Vector3 at = bot.transform().position();
    bot.Die();
    // No frame is stepped in between, so the burst has to start within Die() itself.
    const auto bursts = Playing("DeathBursts");
    ASSERT_EQ(bursts.size(), 1u);
    ExpectRgb(bursts[0]->startColor, bot.SkinData().Color);
    EXPECT_LT(glm::length(bursts[0]->transform().position() - at), 1.5f);
    // Larger means more live particles than a pick-up burst is set to emit.
    EXPECT_GT(bursts[0]->particles().size(),
              Pool("PickUpBursts").pool()[0]->GetComponent<ParticleSystem>()->burstCount);
    StepSeconds(1.1f);
    EXPECT_TRUE(Playing("DeathBursts").empty());
}

TEST_F(BurstsTest, BurstsFreeThemselvesSoThePoolsNeverGrowOverAMatch) {
    StartPlay();
    HoldEveryone();
    const int size = Pool("PickUpBursts").poolSize();
    const int score = player().Score();
    size_t mostAtOnce = 0;
    for (int i = 0; i < 60; ++i) {
        // Dropped right on the player and taken within the two frames, so a new burst starts while
        // earlier ones still play.
        spawner().references.CollectableTemplate.Instantiate(player().transform().position(),
                                                             engine::Identity());
        StepFrames(2);
        mostAtOnce = std::max(mostAtOnce, Playing("PickUpBursts").size());
    }
    // One point for each of the 60 pick-ups proves that none was left lying, without which the
    // pool size would show little.
    EXPECT_EQ(player().Score(), score + 60);
    EXPECT_GT(mostAtOnce, 1u);  // they overlap, and still fit
    EXPECT_EQ(Pool("PickUpBursts").poolSize(), size);
    StepSeconds(0.6f);
    EXPECT_TRUE(Playing("PickUpBursts").empty());
    EXPECT_TRUE(ParticleSystem::allSystems().empty());
}

// The bursts are only looks: with or without them, a seed plays the same match.
TEST_F(BurstsTest, BurstsLeaveTheMatchAndItsEventLogUnchanged) {
    // A static switch that outlives the test's scene, so it is put back to false after both runs.
    contestants::PlayerController::autopilot = true;
    auto play = [&](bool bursts, const std::string& path) {
        // The log is opened before the match starts, so that events from the start are in it as
        // well.
        EXPECT_TRUE(services::EventLog::Open(path));
        Start(5);
        if (!bursts) {
            auto& r = match::PoolManager::Instance()->references;
            r.PickUpBurstPool = r.DeathBurstPool = nullptr;
        }
        // Sums the live particle systems over all 750 frames. It must be above zero with bursts
        // and zero without, or the two runs would not differ in the way the comparison needs.
        int played = 0;
        for (int i = 0; i < 30 * 25; ++i) {
            StepFrames(1);
            played += static_cast<int>(ParticleSystem::allSystems().size());
        }
        // Closed before the file is read back, so that the text is complete.
        services::EventLog::Close();
        EXPECT_EQ(played > 0, bursts);
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    };
    const std::string with = play(true, testing_support::TempPath("with_bursts.jsonl"));
    const std::string without = play(false, testing_support::TempPath("without_bursts.jsonl"));
    contestants::PlayerController::autopilot = false;
    // Makes sure that something was scored, as two uneventful logs would match too easily.
    EXPECT_NE(with.find("\"event\":\"score\""), std::string::npos);
    EXPECT_EQ(with, without);
}

}  // namespace
}  // namespace scenes
