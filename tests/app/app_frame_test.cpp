#include <gtest/gtest.h>

#include <fstream>

#include "app/app_template.h"
#include "app/event_log.h"
#include "app/migration.h"
#include "app/particle_cleanup.h"
#include "app/singleton_mb.h"
#include "app/vibration_utils.h"
#include "engine/core/haptics.h"
#include "engine/core/log.h"
#include "engine/data/settings_store.h"
#include "engine/fx/particle_system.h"
#include "engine/input/input.h"
#include "scene_fixture.h"
#include "temp_path.h"

namespace app {
namespace {

class Manager : public SingletonMB<Manager> {
public:
    int destroyedHooks = 0;
    void OnDestroySpecific() override { ++destroyedHooks; }
};

using AppFrameTest = testing_support::SceneFixture;

TEST_F(AppFrameTest, SingletonFindsTheOneInstanceAndWarnsAboutSeveral) {
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(scene().objectCount(), 0u);  // the lookup never creates one

    Manager& a = scene().CreateGameObject("a").AddComponent<Manager>();
    scene().CreateGameObject("b").AddComponent<Manager>();
    engine::LogCapture log;
    EXPECT_EQ(Manager::Instance(), &a);
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_EQ(log.lines()[0].text, "Il y a plusieurs managers du meme type sur la scène : Manager");
    // Cached: no second search, no second warning.
    EXPECT_EQ(Manager::Instance(), &a);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);

    Manager::SetActive(false);
    EXPECT_FALSE(a.gameObject().activeSelf());
    Manager::SetActive(true);
    scene().DestroyImmediate(a.gameObject());
    EXPECT_EQ(a.destroyedHooks, 1);
    EXPECT_NE(Manager::Instance(), nullptr);  // the other one, found again
}

TEST_F(AppFrameTest, TheFirstAppTemplateSurvivesReloadsAndLaterOnesRemoveThemselves) {
    MakeEngine([](engine::Scene& s) { s.CreateGameObject("app").AddComponent<AppTemplate>(); });
    AppTemplate* first = AppTemplate::Instance();
    ASSERT_NE(first, nullptr);
    StepFrames(1);
    EXPECT_EQ(eng().targetFrameRate(), 30);
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
    eng().scenes().LoadScene(0);
    StepFrames(2);
    EXPECT_EQ(scene().FindObjectsOfType<AppTemplate>().size(), 1u);
    EXPECT_EQ(AppTemplate::Instance(), first);
    engine::Input::SetMultiTouchEnabled(true);
}

TEST_F(AppFrameTest, MigrationRunsOnceAndOnlyWithTheOldKey) {
    engine::SettingsStore& store = engine::SettingsStore::Instance();
    store.DeleteAll();
    store.SetInt("Brantlemoor_AppLaunchCount", 9);
    scene().CreateGameObject("m").AddComponent<Migration>();
    EXPECT_EQ(store.GetInt("Brantlemoor_AppLaunchCount"), 9);

    store.SetString("first_launch", "yes");
    scene().CreateGameObject("m2").AddComponent<Migration>();
    EXPECT_EQ(store.GetInt("Brantlemoor_AppLaunchCount"), 2);
    EXPECT_FALSE(store.HasKey("first_launch"));
    store.DeleteAll();
}

TEST_F(AppFrameTest, CustomMaxVibrationIsRateLimitedInUnscaledTime) {
    VibrationUtils::lastVibration = 0.0f;
    engine::Time::SetTimeScale(0.0f);
    const int before = engine::Haptics::count();
    // 45 frames of 1/30 s: unscaled time runs from 1/30 to 1.5 s.
    for (int i = 0; i < 45; ++i) {
        StepFrames(1);
        VibrationUtils::VibrateWithCustomMax(0.5f);
    }
    engine::Time::SetTimeScale(1.0f);
    // Strictly more than 0.5 s apart: at 0.533 and 1.067.
    EXPECT_EQ(engine::Haptics::count() - before, 2);
}

// A match requests dozens: they are debug lines, out of a normal run's log.
TEST_F(AppFrameTest, GradedVibrationsAreOnlyLoggedAtDebugLevel) {
    const int before = engine::Haptics::count();
    engine::LogCapture log;
    for (int t = 0; t <= 6; ++t)
        VibrationUtils::Vibrate(static_cast<VibrationType>(t));
    EXPECT_EQ(engine::Haptics::count(), before);
    EXPECT_EQ(log.Count(engine::LogLevel::Debug), 7u);
    EXPECT_EQ(log.lines().size(), 7u);
}

TEST_F(AppFrameTest, DisabledParticlesRestartTheirWaitWhenReenabled) {
    engine::GameObject& go = scene().CreateGameObject("fx");
    go.AddComponent<engine::ParticleSystem>().main.duration = 1.0f;
    go.AddComponent<DisableParticlesOnComplete>();
    StepFrames(15);  // half-way
    go.SetActive(false);
    go.SetActive(true);
    StepFrames(29);
    EXPECT_TRUE(go.activeSelf());
    StepFrames(1);  // a full second after the re-enable
    EXPECT_FALSE(go.activeSelf());
}

TEST_F(AppFrameTest, DestroyedParticlesGoAfterTheirDuration) {
    engine::GameObject& go = scene().CreateGameObject("fx");
    go.AddComponent<engine::ParticleSystem>().main.duration = 0.5f;
    go.AddComponent<DestroyParticlesOnComplete>();
    engine::Ref<engine::GameObject> ref(go);
    StepFrames(15);
    EXPECT_TRUE(ref);
    StepFrames(2);
    EXPECT_FALSE(ref);
}

TEST_F(AppFrameTest, EventLogWritesOneJsonObjectPerLine) {
    const std::string path = testing_support::TempPath("events.jsonl");
    ASSERT_TRUE(EventLog::Open(path));
    StepFrames(2);
    EventLog::Write("score", {{"id", 3}});
    EventLog::Close();
    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["frame"], 2);
    EXPECT_EQ(j["event"], "score");
    EXPECT_EQ(j["id"], 3);
    EXPECT_FALSE(std::getline(in, line));
}

}  // namespace
}  // namespace app
