#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "scene_fixture.h"

namespace engine {
namespace {

// A component with a faded alpha, as a text or an image would have.
class Faded : public Component {
public:
    float alpha = 0.0f;
};

class SequenceTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        go = &scene().CreateGameObject("popup");
        faded = &go->AddComponent<Faded>();
    }
    float Y() const { return go->transform().localPosition().y; }
    TweenHandle FadeTo(float alpha, float duration) {
        return Tween::Fade(
                   faded, [this] { return faded->alpha; }, [this](float a) { faded->alpha = a; },
                   alpha, duration)
            .SetEase(Ease::Linear);
    }
    void Note(const std::string& what) {
        events.push_back("f" + std::to_string(Time::frameCount()) + " " + what);
    }

    GameObject* go = nullptr;
    Faded* faded = nullptr;
    std::vector<std::string> events;
};

// The score popup's shape: rise and fade in together, then rise further while fading out for
// longer, the whole thing after a start delay. Durations are whole frames at 30 fps.
TEST_F(SequenceTest, AppendFollowsJoinRunsAlongsideAndTheDelayComesFirst) {
    const Sequence s = Tween::NewSequence()
                           .Append(Tween::LocalMoveY(go->transform(), 1.0f, 1.0f / 3.0f)
                                       .SetEase(Ease::Linear)
                                       .OnComplete([this] { Note("rise 1"); }))
                           .Join(FadeTo(1.0f, 1.0f / 3.0f))
                           .Append(Tween::LocalMoveY(go->transform(), 3.0f, 2.0f / 3.0f)
                                       .SetEase(Ease::Linear)
                                       .OnComplete([this] { Note("rise 2"); }))
                           .Join(FadeTo(0.25f, 1.0f).OnComplete([this] { Note("faded"); }))
                           .SetDelay(1.0f / 3.0f)
                           .OnComplete([this] { Note("sequence"); });
    EXPECT_NEAR(s.Duration(), 4.0f / 3.0f, 1e-6f);

    StepFrames(9);  // the delay
    EXPECT_EQ(Y(), 0.0f);
    EXPECT_EQ(faded->alpha, 0.0f);
    StepFrames(1);
    EXPECT_NEAR(Y(), 0.0f, 1e-5f);
    StepFrames(5);
    EXPECT_NEAR(Y(), 0.5f, 1e-4f);
    EXPECT_NEAR(faded->alpha, 0.5f, 1e-4f);
    StepFrames(5);
    EXPECT_NEAR(Y(), 1.0f, 1e-5f);
    EXPECT_NEAR(faded->alpha, 1.0f, 1e-5f);
    // The second rise starts from where the first one ended.
    StepFrames(10);
    EXPECT_NEAR(Y(), 2.0f, 1e-4f);
    EXPECT_NEAR(faded->alpha, 0.75f, 1e-4f);
    StepFrames(10);
    EXPECT_NEAR(Y(), 3.0f, 1e-5f);
    StepFrames(10);
    EXPECT_NEAR(faded->alpha, 0.25f, 1e-5f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(events,
              (std::vector<std::string>{"f20 rise 1", "f40 rise 2", "f50 faded", "f50 sequence"}));
}

TEST_F(SequenceTest, NestedDelayIntervalsCallbacksAndInsertPlaceItemsOnTheTimeline) {
    Tween::NewSequence()
        .AppendInterval(0.5f)
        .AppendCallback([this] { Note("after interval"); })
        // A joined tween with its own delay: starts 0.5 s after the interval.
        .Join(Tween::LocalMoveZ(go->transform(), -2.0f, 0.5f)
                  .SetDelay(0.5f)
                  .SetEase(Ease::Linear)
                  .OnComplete([this] { Note("zoom"); }))
        .Insert(0.1f, Tween::Delay(0.0f, [this] { Note("inserted"); }))
        .InsertCallback(1.0f, [this] { Note("at 1 s"); })
        .OnComplete([this] { Note("done"); });
    StepFrames(29);
    EXPECT_EQ(go->transform().localPosition().z, 0.0f);
    StepFrames(16);
    EXPECT_NEAR(go->transform().localPosition().z, -2.0f, 1e-5f);
    // Items due in the same step run in time order, callbacks inserted out of order included.
    EXPECT_EQ(events, (std::vector<std::string>{"f3 inserted", "f15 after interval", "f30 at 1 s",
                                                "f45 zoom", "f45 done"}));
}

TEST_F(SequenceTest, JoinOnAnEmptySequenceStartsAtZero) {
    // The camera pull-back: a sequence holding one joined, delayed, back-out move.
    Tween::NewSequence().Join(
        Tween::LocalMoveZ(go->transform(), -4.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::OutBack));
    StepFrames(14);
    EXPECT_EQ(go->transform().localPosition().z, 0.0f);
    StepFrames(9);
    // Back-out overshoots the end before it settles.
    EXPECT_LT(go->transform().localPosition().z, -4.0f);
    StepFrames(7);
    EXPECT_NEAR(go->transform().localPosition().z, -4.0f, 1e-5f);
}

TEST_F(SequenceTest, LargeStepRunsEveryPassedCallbackInOrder) {
    Tween::NewSequence()
        .Append(Tween::Delay(0.1f, [this] { Note("a"); }))
        .Append(Tween::Delay(0.1f, [this] { Note("b"); }))
        .Append(Tween::Delay(0.1f, [this] { Note("c"); }))
        .OnComplete([this] { Note("end"); });
    _engine->Frame(1.0f / 3.0f);  // the most one frame may advance
    EXPECT_EQ(events, (std::vector<std::string>{"f1 a", "f1 b", "f1 c", "f1 end"}));
}

TEST_F(SequenceTest, SequencesNest) {
    Tween::NewSequence()
        .Append(Tween::Delay(0.5f))
        .Append(Tween::NewSequence()
                    .Append(Tween::LocalMoveY(go->transform(), 1.0f, 0.5f).SetEase(Ease::Linear))
                    .Append(Tween::LocalMoveY(go->transform(), 0.0f, 0.5f).SetEase(Ease::Linear))
                    .OnComplete([this] { Note("inner"); }))
        .OnComplete([this] { Note("outer"); });
    StepFrames(30);
    EXPECT_NEAR(Y(), 1.0f, 1e-5f);
    StepFrames(15);
    EXPECT_NEAR(Y(), 0.0f, 1e-5f);
    EXPECT_EQ(events, (std::vector<std::string>{"f45 inner", "f45 outer"}));
}

}  // namespace
}  // namespace engine
