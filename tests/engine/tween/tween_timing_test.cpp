/*
 * Checks in which frame, and at which point of the frame, a tween reads its start, writes its
 * value and runs its callbacks. Tests start tweens, step frames of a thirtieth of a second and
 * compare the values with the share of the duration gone by. For the order of phases, a probe
 * component and the tween's callbacks write to one shared log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "scene_fixture.h"

namespace engine {
namespace {

// Shared by all tests in the file, so SetUp has to clear it before each one.
std::vector<std::string> g_events;
void Record(const std::string& what) {
    g_events.push_back("f" + std::to_string(Time::frameCount()) + " " + what);
}

// Shows where in the frame the tween's value and callbacks land, relative to the other phases.
class PhaseProbe : public Component {
public:
    void Update() override { Record("update x=" + std::to_string(Rounded())); }
    void LateUpdate() override { Record("late x=" + std::to_string(Rounded())); }
    void Tick() { Record("invoke"); }

private:
    // Whole thousandths keep float noise out of the log: 0.9999999 becomes 1000.4999 and is cut to
    // 1000. Adding a half rounds correctly only for positions that are not negative.
    int Rounded() const { return static_cast<int>(transform().position().x * 1000.0f + 0.5f); }
};

class TweenTimingTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        g_events.clear();
        SceneFixture::SetUp();
        go = &scene().CreateGameObject("mover");
    }
    float X() const { return go->transform().position().x; }

    GameObject* go = nullptr;
};

TEST_F(TweenTimingTest, OneSecondMoveEndsExactlyInItsThirtiethFrameAndCompletesOnce) {
    int completions = 0;
    int completedAt = -1;
    const TweenHandle h =
        Tween::Move(go->transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
            ++completions;
            completedAt = Time::frameCount();
        });
    StepFrames(15);
    EXPECT_NEAR(X(), 5.0f, 1e-4f);
    // Thirty float steps of a thirtieth need not add up to exactly 1, so the frames on both sides
    // of the end are checked: still running after 29, done after 30.
    StepFrames(14);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(X(), 10.0f);
    EXPECT_TRUE(h.IsActive());

    StepFrames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedAt, 30);
    // Compared exactly, because the last step must land on the end value and not just near it.
    EXPECT_EQ(X(), 10.0f);
    EXPECT_FALSE(h.IsActive());

    StepFrames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(X(), 10.0f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTimingTest, TweensStepAfterInvocationsAndBeforeTheLateUpdate) {
    auto& probe = go->AddComponent<PhaseProbe>();
    probe.Invoke("Tick", &PhaseProbe::Tick, 0.0f);
    // Three units in three frames is one unit a frame, which the probe logs as 1000.
    Tween::MoveX(go->transform(), 3.0f, 0.1f)
        .SetEase(Ease::Linear)
        .OnUpdate([] { Record("tween"); })
        .OnComplete([] { Record("complete"); });
    StepFrames(3);
    // Update still sees the previous frame's value and LateUpdate already sees this frame's. The
    // completion follows the last update callback within the same step.
    EXPECT_EQ(g_events, (std::vector<std::string>{"f1 update x=0", "f1 invoke", "f1 tween",
                                                  "f1 late x=1000", "f2 update x=1000", "f2 tween",
                                                  "f2 late x=2000", "f3 update x=2000", "f3 tween",
                                                  "f3 complete", "f3 late x=3000"}));
}

TEST_F(TweenTimingTest, DefaultEaseIsOutQuad) {
    Tween::MoveX(go->transform(), 1.0f, 1.0f);
    StepFrames(15);
    // Halfway, the curve gives 1 - (1 - 0.5)^2 = 0.75, where a linear move would give 0.5.
    EXPECT_NEAR(X(), 0.75f, 1e-4f);
}

TEST_F(TweenTimingTest, DelayHoldsTheStartAndTheStartValueIsReadWhenTheDelayEnds) {
    int completedAt = -1;
    Tween::MoveX(go->transform(), 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] {
        completedAt = Time::frameCount();
    });
    StepFrames(10);
    // Moved by someone else during the delay: the tween starts from there.
    go->transform().SetPosition({4, 0, 0});
    // These complete the 15 frames of delay, and the object has not left the place it was put.
    StepFrames(5);
    EXPECT_EQ(X(), 4.0f);
    StepFrames(15);
    // Half of the way from 4 to 10. A start value read when the tween was made would give 5.
    EXPECT_NEAR(X(), 7.0f, 1e-4f);
    StepFrames(14);
    EXPECT_EQ(completedAt, -1);
    StepFrames(1);
    // 15 frames of delay and 30 of movement.
    EXPECT_EQ(completedAt, 45);
    EXPECT_EQ(X(), 10.0f);
}

TEST_F(TweenTimingTest, UnscaledTweensIgnoreTheTimeScale) {
    GameObject& other = scene().CreateGameObject("unscaled");
    Tween::MoveX(go->transform(), 1.0f, 1.0f).SetEase(Ease::Linear);
    // SetUpdate(true) is what makes this tween run on unscaled time. The other one stands still
    // while the scale is 0.
    Tween::MoveX(other.transform(), 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    StepFrames(30);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(other.transform().position().x, 1.0f);
}

TEST_F(TweenTimingTest, ZeroDurationTweenSetsItsEndInTheNextStep) {
    int completions = 0;
    Tween::Scale(go->transform(), 3.0f, 0.0f).OnComplete([&] { ++completions; });
    // Even with no duration, making the tween changes nothing; the value is set by the step.
    EXPECT_EQ(go->transform().localScale().x, 1.0f);
    StepFrames(1);
    EXPECT_EQ(go->transform().localScale(), Vector3(3.0f));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTimingTest, TweenMadeInACallbackFirstStepsInTheNextFrame) {
    GameObject& other = scene().CreateGameObject("second");
    // The delay lasts one frame, so the new tween is made in the middle of the first step.
    Tween::Delay(1.0f / 30.0f,
                 [&] { Tween::MoveX(other.transform(), 1.0f, 1.0f).SetEase(Ease::Linear); });
    StepFrames(1);
    // Not stepped in the frame that made it, so the next frame shows exactly one step, 1/30.
    EXPECT_EQ(other.transform().position().x, 0.0f);
    StepFrames(1);
    EXPECT_NEAR(other.transform().position().x, 1.0f / 30.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
