/*
 * Checks the app's scene components against a live scene: singleton lookup, the surviving app
 * object, settings migration, timed particle removal, scene restart and control lookup. Tests add
 * components to the fixture's scene or hand MakeEngine a function that builds one, and step frames
 * where the outcome depends on time or loading. The settings store, the multi-touch flag and
 * Snippets::Instance are static state, so the tests that change them reset them at the end.
 */
#include <gtest/gtest.h>

#include "app/app_template.h"
#include "app/editor_attributes.h"
#include "app/migration.h"
#include "app/particle_cleanup.h"
#include "app/singleton_mb.h"
#include "app/snippets.h"
#include "engine/core/log.h"
#include "engine/data/settings_store.h"
#include "engine/fx/particle_system.h"
#include "engine/input/input.h"
#include "scene_fixture.h"
#include "ui/common_on_screen_control.h"

namespace app {
namespace {

// Counts its OnDestroySpecific calls, so a test can tell that destruction ran the hook exactly
// once.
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
    // Capturing starts before the first lookup that finds two managers, since only that search
    // warns; the count must still be 1 after the cached lookup.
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
    // The builder runs again on every load, so the reload below creates a second AppTemplate that
    // has to remove itself.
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
    // The app object switched this static flag off, so it goes back on for later tests.
    engine::Input::SetMultiTouchEnabled(true);
}

TEST_F(AppFrameTest, MigrationRunsOnceAndOnlyWithTheOldKey) {
    engine::SettingsStore& store = engine::SettingsStore::Instance();
    store.DeleteAll();
    store.SetInt("Brantlemoor_AppLaunchCount", 9);
    scene().CreateGameObject("m").AddComponent<Migration>();
    // Without "first_launch" the stored count of 9 stays; with it, the second Migration overwrites
    // the count with 2 and deletes the key.
    EXPECT_EQ(store.GetInt("Brantlemoor_AppLaunchCount"), 9);

    store.SetString("first_launch", "yes");
    scene().CreateGameObject("m2").AddComponent<Migration>();
    EXPECT_EQ(store.GetInt("Brantlemoor_AppLaunchCount"), 2);
    EXPECT_FALSE(store.HasKey("first_launch"));
    store.DeleteAll();
}

TEST_F(AppFrameTest, DisabledParticlesRestartTheirWaitWhenReenabled) {
    engine::GameObject& go = scene().CreateGameObject("fx");
    go.AddComponent<engine::ParticleSystem>().main.duration = 1.0f;
    go.AddComponent<DisableParticlesOnComplete>();
    StepFrames(15);  // half-way
    go.SetActive(false);
    go.SetActive(true);
    // That makes 44 active frames in total, past the one-second duration of 30 frames, so the
    // object is still active only if re-enabling restarted the wait.
    StepFrames(29);
    EXPECT_TRUE(go.activeSelf());
    StepFrames(1);  // a full second after the re-enable
    EXPECT_FALSE(go.activeSelf());
}

TEST_F(AppFrameTest, DestroyedParticlesGoAfterTheirDuration) {
    engine::GameObject& go = scene().CreateGameObject("fx");
    go.AddComponent<engine::ParticleSystem>().main.duration = 0.5f;
    go.AddComponent<DestroyParticlesOnComplete>();
    // The Ref turns false once the object is destroyed, whereas the plain reference must not be
    // used after that.
    engine::Ref<engine::GameObject> ref(go);
    StepFrames(15);
    EXPECT_TRUE(ref);
    // Half a second is 15 frames, so the object outlives those and must be gone by frame 17.
    StepFrames(2);
    EXPECT_FALSE(ref);
}

TEST_F(AppFrameTest, SnippetsRestartTheActiveSceneByItsName) {
    int built = 0;
    MakeEngine([&](engine::Scene& scene) {
        ++built;
        scene.CreateGameObject("thing");
    });
    engine::Ref<engine::GameObject> first = scene().Find("thing");
    ASSERT_TRUE(first);
    Snippets snippets;
    snippets.Publish();
    EXPECT_EQ(Snippets::Instance, &snippets);
    snippets.CALLBACK_BUTTON_RestartGame();
    StepFrames(1);
    EXPECT_EQ(built, 2);
    EXPECT_FALSE(first);  // the old scene's objects are gone, a fresh one stands
    EXPECT_NE(scene().Find("thing"), nullptr);
    // The static pointer refers to a local, so it is cleared before that local goes out of scope.
    Snippets::Instance = nullptr;
}

// Markers only: they hold nothing, and an on-screen control is found by its marker's type.
static_assert(std::is_empty_v<ReadOnlyAttribute> && std::is_empty_v<SceneAttribute>);
TEST_F(AppFrameTest, OnScreenControlsAreFoundByTheirMarker) {
    auto& stick = scene().CreateGameObject("stick").AddComponent<ui::CommonOnScreenControl>();
    scene().CreateGameObject("other");
    EXPECT_EQ(scene().FindObjectOfType<ui::CommonOnScreenControl>(), &stick);
}

}  // namespace
}  // namespace app
