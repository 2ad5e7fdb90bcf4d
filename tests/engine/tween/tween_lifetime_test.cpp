/*
 * Pins down how a tween stops: by a kill, a completing kill, the loss of its target, a scene load
 * or the end of its engine. Tests start tweens on two objects, step frames of a thirtieth of a
 * second, then read positions, counters or a log of notes. A handle is separate from the tween it
 * names, so many checks ask what it does once that tween is gone. Callbacks capture locals by
 * reference, so those locals have to outlive the steps that run them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "scene_fixture.h"

namespace engine {
namespace {

// A target tweened through a getter and a setter. Counting the writes shows a step even if it
// stores the value already there.
class Faded : public Component {
public:
    float alpha = 1.0f;
    int writes = 0;
};

class TweenLifetimeTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        a = &scene().CreateGameObject("a");
        b = &scene().CreateGameObject("b");
    }
    static float X(const GameObject* go) { return go->transform().position().x; }
    // Linear, so the distance is proportional to the frames stepped: 10 units in 30 frames, hence
    // 5 after 15.
    TweenHandle MoveA() { return Tween::MoveX(a->transform(), 10.0f, 1.0f).SetEase(Ease::Linear); }
    // The stamp tells in which frame a callback ran. A callback run between steps gets the number
    // of the last frame stepped.
    void Note(const std::string& what) {
        events.push_back("f" + std::to_string(Time::frameCount()) + " " + what);
    }

    GameObject* a = nullptr;
    GameObject* b = nullptr;
    std::vector<std::string> events;
};

TEST_F(TweenLifetimeTest, KillStopsWhereItIsAndKillCompletingJumpsToTheEndOnce) {
    const TweenHandle stopped = MoveA().OnComplete([this] { Note("a done"); });
    const TweenHandle completed =
        Tween::MoveX(b->transform(), 10.0f, 1.0f).OnComplete([this] { Note("b done"); });
    StepFrames(15);
    stopped.Kill();
    // The jump and the completion both happen inside this call, which is why b is at 10 before
    // another frame runs and the note says f15.
    completed.Kill(true);
    EXPECT_FALSE(stopped.IsActive());
    EXPECT_FALSE(completed.IsActive());
    EXPECT_EQ(X(b), 10.0f);
    completed.Kill(true);  // a second kill does nothing
    StepFrames(30);
    // Half of 10 after 15 of 30 frames, and 30 more frames have added nothing.
    EXPECT_NEAR(X(a), 5.0f, 1e-4f);
    EXPECT_EQ(X(b), 10.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"f15 b done"}));
}

TEST_F(TweenLifetimeTest, KillCompletingADelayedSequenceFinishesEveryChildInOrder) {
    // A scale pop stopped and jumped to its end before it began, as a new pop does to the last.
    const Sequence pop =
        Tween::NewSequence()
            .AppendInterval(0.2f)
            .Append(Tween::Scale(a->transform(), 1.2f, 0.1f).OnComplete([this] { Note("up"); }))
            .Append(Tween::Scale(a->transform(), 0.85f, 0.1f).OnComplete([this] { Note("down"); }))
            .Append(Tween::Scale(a->transform(), 1.0f, 0.1f).OnComplete([this] { Note("back"); }))
            .SetDelay(1.0f)
            .OnComplete([this] { Note("pop"); });
    // Two frames are far inside the one-second delay, so no child has started yet.
    StepFrames(2);
    // A scale no child ends on, so the final 1 can only come from the kill running the children to
    // their ends.
    a->transform().SetLocalScale(Vector3(2.0f));
    pop.Kill(true);
    EXPECT_EQ(a->transform().localScale(), Vector3(1.0f));
    // One call runs it all in frame 2: each child's completion in order, then the sequence's own.
    EXPECT_EQ(events, (std::vector<std::string>{"f2 up", "f2 down", "f2 back", "f2 pop"}));
}

TEST_F(TweenLifetimeTest, KillingFromInsideCallbacksIsSafe) {
    // Each case kills from a callback; the values say how far each tween got.
    {
        // The callback captures the handle by reference before it is assigned. That works because
        // the first step only comes with StepFrames.
        TweenHandle self;
        int completions = 0;
        self = MoveA().OnUpdate([&] { self.Kill(); }).OnComplete([&] { ++completions; });
        StepFrames(5);
        // The value is written before OnUpdate runs, so the kill leaves the first frame's share,
        // 10/30, in place.
        EXPECT_NEAR(X(a), 10.0f / 30.0f, 1e-5f) << "killed in its own first update";
        EXPECT_EQ(completions, 0);
    }
    {
        TweenHandle self;
        int completions = 0;
        // The completing kill arrives in the middle of the tween's own step, and the completion
        // must still run just once.
        self = MoveA().OnUpdate([&] { self.Kill(true); }).OnComplete([&] { ++completions; });
        StepFrames(5);
        EXPECT_EQ(X(a), 10.0f) << "completed from its own update";
        EXPECT_EQ(completions, 1);
    }
    {
        // Killed by its own update in the step that reaches the end: no completion after all.
        TweenHandle self;
        int completions = 0;
        // 0.1 seconds is three frames, so the third step from here is the one that reaches the
        // end.
        const int lastStep = Time::frameCount() + 3;
        self = Tween::Delay(0.1f)
                   .OnUpdate([&] {
                       if (Time::frameCount() == lastStep)
                           self.Kill();
                   })
                   .OnComplete([&] { ++completions; });
        StepFrames(5);
        EXPECT_EQ(completions, 0);
    }
    {
        TweenHandle self;
        int completions = 0;
        self = MoveA().OnComplete([&] {
            // Counted before the kill, so a completion that re-entered itself would show as more
            // than 1.
            ++completions;
            self.Kill(true);
        });
        StepFrames(31);
        EXPECT_EQ(completions, 1) << "completing again from its own completion";
    }
    {
        // The first tween kills the second (stepped after it) and the third (already killed).
        a->transform().SetPosition(Vectors::zero);
        TweenHandle later, earlier;
        // Tweens step in the order they were made. This one has already moved b in the first frame
        // when the killer runs, while the one made after the killer has not yet moved a.
        earlier = Tween::MoveX(b->transform(), 1.0f, 1.0f);
        TweenHandle killer = Tween::Delay(0.0f, [&] {
            later.Kill();
            earlier.Kill();
        });
        later = MoveA();
        StepFrames(2);
        EXPECT_EQ(X(a), 0.0f) << "a tween killed earlier in the same step never moves";
        EXPECT_GT(X(b), 0.0f);
        EXPECT_FALSE(earlier.IsActive());
    }
}

TEST_F(TweenLifetimeTest, ChildCallbackMayStopItsOwnSequence) {
    // The popup hides itself (stopping its sequence, not completing it) when its fade ends.
    Sequence s;
    // The first two children end together in frame 3. The first one's callback stops the sequence,
    // so the joined one's callback, the move and the sequence's completion must all stay out of
    // the log.
    s = Tween::NewSequence()
            .Append(Tween::Delay(0.1f,
                                 [&] {
                                     Note("fade ended");
                                     s.Kill();
                                 }))
            .Join(Tween::Delay(0.1f, [this] { Note("same time, later in order"); }))
            .Append(MoveA())
            .OnComplete([this] { Note("sequence"); });
    // The whole sequence lasts 1.1 seconds, 33 frames, so 40 would show anything that had survived
    // the kill.
    StepFrames(40);
    EXPECT_EQ(X(a), 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"f3 fade ended"}));
}

TEST_F(TweenLifetimeTest, ClearAndKillAllFromCallbacksAreSafe) {
    // Empties the manager while it is stepping. The tween on b was made later, so it is gone
    // before its first step and b stays at 0.
    MoveA().OnUpdate([&] { eng().tweens().Clear(); });
    const TweenHandle other = Tween::MoveX(b->transform(), 1.0f, 1.0f);
    StepFrames(3);
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(X(b), 0.0f);

    // Outside the frame: a completion run by Kill(true) that kills its own target's tweens.
    const TweenHandle h = MoveA().OnComplete([&] { Tween::KillAll(*a, true); });
    // The completion's KillAll meets the very tween that is being completed, which must be neither
    // completed again nor left active.
    h.Kill(true);
    EXPECT_EQ(X(a), 10.0f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenLifetimeTest, DestroyedTargetStopsQuietly) {
    auto& faded = b->AddComponent<Faded>();
    int callbacks = 0;
    // Both callbacks share one counter. Ten frames give ten updates, and a completion would show
    // as an extra count.
    MoveA().OnUpdate([&] { ++callbacks; }).OnComplete([&] { ++callbacks; });
    Tween::Fade(
        &faded, [&faded] { return faded.alpha; },
        [&faded](float v) {
            faded.alpha = v;
            ++faded.writes;
        },
        0.0f, 1.0f)
        .OnComplete([&] { ++callbacks; });
    StepFrames(10);
    EXPECT_EQ(callbacks, 10);
    EXPECT_EQ(faded.writes, 10);
    Destroy(a);  // at the end of this frame: the tween still steps in it
    // Only the component goes, not its object. The setter holds a reference to it, so the fade
    // must not step once the component is gone.
    scene().Destroy(faded);
    StepFrames(1);
    // The eleventh call is the move's update in the frame in which its object is destroyed.
    EXPECT_EQ(callbacks, 11);
    StepFrames(40);
    EXPECT_EQ(callbacks, 11);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenLifetimeTest, TargetDestroyedAtOnceByAnotherTweenStopsInTheSameStep) {
    int moves = 0;
    // Fires in the third frame, before the tween on b made after it has its turn, so b's tween has
    // moved only twice.
    Tween::Delay(0.1f, [this] { DestroyImmediate(b); });
    const TweenHandle h = Tween::MoveX(b->transform(), 1.0f, 1.0f).OnUpdate([&] { ++moves; });
    StepFrames(5);
    EXPECT_EQ(moves, 2);
    EXPECT_FALSE(h.IsActive());
    h.Kill(true);  // no completion on a dead target
}

TEST_F(TweenLifetimeTest, SequenceStopsWithTheObjectOfItsFirstTween) {
    int completions = 0;
    // The delay has no target of its own. The sequence is bound to a through its first tween, so
    // losing a also cancels the delay.
    Tween::NewSequence()
        .Append(MoveA())
        .Append(Tween::Delay(0.5f, [&] { ++completions; }))
        .OnComplete([&] { ++completions; });
    StepFrames(5);
    DestroyImmediate(a);
    // Longer than the full 1.5 seconds, or 45 frames, so a sequence still alive would have
    // completed by now.
    StepFrames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenLifetimeTest, KillAllStopsOnlyTheTargetsTweens) {
    int completions = 0;
    MoveA();
    Tween::NewSequence().Append(Tween::Scale(a->transform(), 2.0f, 1.0f)).OnComplete([&] {
        ++completions;
    });
    Tween::MoveX(b->transform(), 1.0f, 1.0f);
    StepFrames(1);
    // The count is of whole tweens: the move is one and the sequence is one, with its scale child
    // not counted apart.
    EXPECT_EQ(Tween::KillAll(a->transform(), true), 2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(X(a), 10.0f);
    EXPECT_EQ(Tween::ActiveCount(), 1);
    EXPECT_EQ(Tween::KillAll(*a), 0);
}

TEST_F(TweenLifetimeTest, StaleHandlesNeverReachANewerTween) {
    const TweenHandle none;
    EXPECT_FALSE(none.IsActive());
    // Every call on an empty handle does nothing, and the setters still return something that can
    // be chained.
    none.Kill(true);
    none.SetEase(Ease::OutBack).SetDelay(1.0f).OnComplete([] {});

    const TweenHandle old = Tween::Delay(0.0f);
    StepFrames(1);
    EXPECT_FALSE(old.IsActive());
    // The freed slot is reused by the next tween; the old handle must not touch it.
    const TweenHandle fresh = MoveA();
    // Had either call reached the new tween, the kill would leave a short of 10 or the delay would
    // hold it back past the 30 frames.
    old.Kill();
    old.SetDelay(5.0f);
    StepFrames(30);
    EXPECT_EQ(X(a), 10.0f);
    EXPECT_FALSE(fresh.IsActive());

    // A handle that outlived its engine reads as empty, in the next engine too.
    const TweenHandle fromOldEngine = MoveA();
    // Replaces the engine and its scene, so a must be pointed at an object of the new scene before
    // MoveA uses it.
    MakeEngine();
    a = &scene().CreateGameObject("a2");
    const TweenHandle inNewEngine = MoveA();
    EXPECT_FALSE(fromOldEngine.IsActive());
    fromOldEngine.Kill();
    EXPECT_TRUE(inNewEngine.IsActive());
}

TEST_F(TweenLifetimeTest, SceneLoadKillsEveryTweenWithoutCompleting) {
    int completions = 0;
    Tween::Delay(0.5f, [&] { ++completions; });
    // Shorter than one frame, so the load is asked for in the first step, from inside a tween's
    // callback.
    Tween::Delay(0.02f, [this] { eng().scenes().LoadScene(0); });
    // The other delay would end in frame 15, so 30 frames are enough to show a completion that
    // should not come.
    StepFrames(30);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

}  // namespace
}  // namespace engine
