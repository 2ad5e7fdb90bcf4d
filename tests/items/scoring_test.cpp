/*
 * Runs score popups through simulated frames and checks the height, alpha and active flag of their
 * text at exact steps. The fixture builds a pool holder over a pool of two; a test requests a
 * popup through the holder, starts it with Init or InitFat, then advances time by hand. An
 * inactive popup counts as free, so ending or stopping one hands it back for the next request. The
 * later tests cover that reuse, the pool's growth and content it cannot use.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/render/text_mesh.h"
#include "items/scoring.h"
#include "match/object_pool.h"
#include "match/pool_manager.h"
#include "scene_fixture.h"

namespace items {
namespace {

using engine::Color;
using engine::GameObject;

// Alpha is 1 here, so the zero alpha seen right after Init comes from the popup and not from the
// colour passed in.
constexpr Color kGold{1.0f, 0.8f, 0.1f, 1.0f};
// Steps of 0.05 s land exactly on the popups' 0.15, 0.6, 0.9 and 1.65 s marks.
constexpr float kStep = 0.05f;

// Without text the builder returns before it sets the reference, which gives the last test its
// incomplete popup.
engine::Prefab PopupTemplate(bool withText = true) {
    return engine::Prefab("popup", [withText](GameObject& root) {
        auto& scoring = root.AddComponent<Scoring>();
        if (!withText)
            return;
        // The text is a child with a local position of its own, so it can rise while the root
        // stays where the caller put it.
        GameObject& child = root.scene().CreateGameObject("text", &root.transform());
        scoring.references.Text = &child.AddComponent<engine::TextMesh>();
    });
}

class ScoringTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        GameObject& holder = scene().CreateGameObject("pools");
        // The pool and its fields are wired before EndBuild and before the first frame, so no
        // frame runs on a pool without its template.
        scene().BeginBuild();
        pools = &holder.AddComponent<match::PoolManager>();
        pool = &scene()
                    .CreateGameObject("scoring", &holder.transform())
                    .AddComponent<match::ObjectPool>();
        pool->templateObject = PopupTemplate();
        // With two objects and growth by two, a third popup in use takes the pool from 2 to 4.
        pool->initialSize = 2;
        pool->reallocationSize = 2;
        pools->references.ScoringPool = pool;
        scene().EndBuild();
        StepFrames(1);
    }

    void Step(int steps) {
        for (int i = 0; i < steps; ++i)
            eng().Frame(kStep);
    }
    // A popup placed in the world, as callers do before starting it.
    Scoring& Popup() {
        Scoring* s = pools->GetScoring();
        EXPECT_NE(s, nullptr);
        s->transform().SetPosition({4.0f, 0.0f, -2.0f});
        return *s;
    }
    static engine::TextMesh& Text(Scoring& s) { return *s.references.Text; }
    // Local to the popup's root, so the world position set in Popup() does not enter into the
    // expected heights.
    static engine::Vector3 Where(Scoring& s) { return Text(s).transform().localPosition(); }
    static float Alpha(Scoring& s) { return Text(s).color.a; }

    match::PoolManager* pools = nullptr;
    match::ObjectPool* pool = nullptr;
};

TEST_F(ScoringTest, OrdinaryPopupRisesFadesAndVanishesAtAQuarterAlpha) {
    Scoring& s = Popup();
    // Moved off the origin first, so that the check after Init shows the position being reset.
    Text(s).transform().SetLocalPosition({0.3f, 5.0f, 0.0f});
    s.Init(7, kGold, 0.0f, 1.0f);
    EXPECT_EQ(Text(s).text(), "+7");
    EXPECT_EQ(Text(s).fontSize(), 15);
    EXPECT_EQ(Where(s), engine::Vector3(0.0f));
    EXPECT_EQ(Text(s).color, Color(1.0f, 0.8f, 0.1f, 0.0f));

    Step(2);
    // The first rise overshoots on its way up.
    EXPECT_GT(Where(s).y, 2.0f);
    Step(1);
    EXPECT_NEAR(Where(s).y, 2.0f, 1e-4f);
    EXPECT_NEAR(Alpha(s), 1.0f, 1e-4f);
    Step(9);
    // Ends 3 units up (offset 1 + 2), straight above the popup's origin.
    EXPECT_NEAR(Where(s).y, 3.0f, 1e-4f);
    EXPECT_EQ(Where(s).x, 0.0f);
    EXPECT_EQ(Where(s).z, 0.0f);
    EXPECT_GT(Alpha(s), 0.25f);
    // Twelve steps are behind, so these five end at 0.85 s; the single step after them reaches 0.9
    // s, where the popup goes inactive.
    Step(5);
    EXPECT_TRUE(s.gameObject().activeSelf());
    Step(1);
    EXPECT_FALSE(s.gameObject().activeSelf());
    EXPECT_NEAR(Alpha(s), 0.25f, 1e-4f);
    EXPECT_FALSE(s.tween().IsActive());
    EXPECT_EQ(Text(s).color.r, 1.0f);
}

TEST_F(ScoringTest, DelayedPopupWaitsTransparentAtItsOrigin) {
    Scoring& s = Popup();
    s.Init(3, kGold, 0.5f, 0.0f);
    // Nine steps are 0.45 s, one step short of the 0.5 s delay.
    Step(9);
    EXPECT_EQ(Where(s), engine::Vector3(0.0f));
    EXPECT_EQ(Alpha(s), 0.0f);
    EXPECT_EQ(Text(s).text(), "+3");
    // Now 22 steps, or 1.1 s: the delay plus the 0.6 s climb, which ends at 2 because the offset
    // is 0. The end follows at 0.5 + 0.9 = 1.4 s, step 28.
    Step(13);
    EXPECT_NEAR(Where(s).y, 2.0f, 1e-4f);
    Step(5);
    EXPECT_TRUE(s.gameObject().activeSelf());
    Step(1);
    EXPECT_FALSE(s.gameObject().activeSelf());
}

TEST_F(ScoringTest, LargePopupClimbsHigherAndFadesOutCompletely) {
    Scoring& s = Popup();
    s.InitFat(12, kGold);
    EXPECT_EQ(Text(s).text(), "+12");
    EXPECT_EQ(Text(s).fontSize(), 20);
    EXPECT_EQ(Alpha(s), 0.0f);
    Step(3);
    EXPECT_NEAR(Where(s).y, 2.0f, 1e-4f);
    EXPECT_NEAR(Alpha(s), 1.0f, 1e-4f);
    Step(9);
    EXPECT_NEAR(Where(s).y, 4.0f, 1e-4f);
    // Step 32 is 1.6 s, the last one before the large popup's end at 1.65 s.
    Step(20);
    EXPECT_TRUE(s.gameObject().activeSelf());
    EXPECT_GT(Alpha(s), 0.0f);
    Step(1);
    EXPECT_FALSE(s.gameObject().activeSelf());
    EXPECT_NEAR(Alpha(s), 0.0f, 1e-5f);
}

TEST_F(ScoringTest, EarlyDesactiveFreezesThePopupAndFreesIt) {
    Scoring& a = Popup();
    // Takes the pool's other object, so the request at the end must either get the first popup
    // back or grow the pool.
    Scoring& b = Popup();
    ASSERT_NE(&a, &b);
    a.Init(1, kGold, 0.0f, 0.0f);
    Step(6);
    a.Desactive();
    // Caught 0.3 s in, halfway through the climb: a tween still running would change these values
    // in the steps below.
    const engine::Vector3 at = Where(a);
    const float alpha = Alpha(a);
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_FALSE(a.tween().IsActive());
    Step(10);
    EXPECT_EQ(Where(a), at);
    EXPECT_EQ(Alpha(a), alpha);
    // Free again: the next request gets it back without growing the pool.
    EXPECT_EQ(pools->GetScoring(), &a);
    EXPECT_EQ(pool->poolSize(), 2);
}

TEST_F(ScoringTest, PopupFreedByThePoolDoesNotCutItsNextUseShort) {
    Scoring& s = Popup();
    s.Init(1, kGold, 0.0f, 0.0f);
    // These 6 steps and the 12 after the restart make 18, the 0.9 s of the first animation. If its
    // tween outlived the reset, it would switch the popup off in the middle of its second use.
    Step(6);
    pool->ResetAll();
    // The pool's cursor moves on: the popup comes back within two requests.
    Scoring* next = pools->GetScoring();
    if (next != &s)
        next = pools->GetScoring();
    ASSERT_EQ(next, &s);
    s.Init(2, kGold, 0.0f, 0.0f);
    // The first animation would have ended here.
    Step(12);
    EXPECT_TRUE(s.gameObject().activeSelf());
    Step(6);
    EXPECT_FALSE(s.gameObject().activeSelf());
}

TEST_F(ScoringTest, PoolHolderPublishesItselfAndGrowsThePoolOnDemand) {
    EXPECT_EQ(match::PoolManager::Instance(), pools);
    Scoring* first = pools->GetScoring();
    Scoring* second = pools->GetScoring();
    Scoring* third = pools->GetScoring();
    ASSERT_TRUE(first && second && third);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(pool->poolSize(), 4);
    // The static instance must be cleared with its holder, or later callers would reach a
    // destroyed object.
    scene().DestroyImmediate(pools->gameObject());
    EXPECT_EQ(match::PoolManager::Instance(), nullptr);
}

TEST_F(ScoringTest, BadPoolContentIsLoggedAndNothingIsLeftActive) {
    engine::LogCapture log;
    auto& bare = scene().CreateGameObject("bare").AddComponent<match::PoolManager>();
    // With no pool assigned the request logs the first error and returns null.
    EXPECT_EQ(bare.GetScoring(), nullptr);

    auto& plain = scene().CreateGameObject("plain").AddComponent<match::ObjectPool>();
    // These objects carry no Scoring. The request that meets one logs the second error and must
    // leave it inactive, or it would stay taken.
    plain.templateObject = engine::Prefab("nothing", [](GameObject&) {});
    plain.initialSize = 2;
    bare.references.ScoringPool = &plain;
    StepFrames(1);
    EXPECT_EQ(bare.GetScoring(), nullptr);
    for (const auto& go : plain.pool())
        EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);

    // A popup without its text frees itself at once.
    pool->templateObject = PopupTemplate(false);
    pool->ResetAll();
    // The two existing popups were built with text. Activating them takes both, so the next
    // request has to build from the new template.
    for (int i = 0; i < 2; ++i)
        pool->GetNext()->SetActive(true);
    Scoring* mute = pools->GetScoring();
    ASSERT_NE(mute, nullptr);
    mute->Init(4, kGold);
    EXPECT_FALSE(mute->gameObject().activeSelf());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
}

}  // namespace
}  // namespace items
