/*
 * Tests when coroutines and delayed invocations run within the engine's frames, and what stops
 * them. Waiter supplies the coroutine bodies and the invoked method, which write frame-stamped
 * entries to g_log through Record. Its LateUpdate logs as well, so the order of entries shows
 * whether a resume came before or after the late update; tests that don't need this filter those
 * entries out with Without. Delays are chosen against frames of 1/30 s, which end at about 0.033,
 * 0.067 and 0.1 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene.h"
#include "engine/time/coroutine.h"
#include "engine/time/scheduler.h"
#include "scene_fixture.h"

namespace engine {
namespace {

// The log outlives each fixture, so SetUp empties it before a new Waiter exists.
std::vector<std::string> g_log;
void Record(const std::string& what) {
    g_log.push_back("f" + std::to_string(Time::frameCount()) + " " + what);
}

class Waiter : public Component {
public:
    bool flag = false;
    int ticks = 0;
    CoroutineHandle handle;

    void LateUpdate() override { Record("late"); }

    Coroutine Seconds() {
        Record("begin");
        co_await WaitForSeconds{0.1f};
        Record("after 0.1");
        co_await NextFrame{};
        Record("next frame");
        co_await WaitForEndOfFrame{};
        Record("end of frame");
    }
    Coroutine EndOfFirstFrame() {
        co_await WaitForEndOfFrame{};
        Record("end of frame");
    }
    // The predicate captures this and not the flag's value, so it sees a change made after the
    // wait began.
    Coroutine Until() {
        co_await WaitUntil{[this] { return flag; }};
        Record("flag");
    }
    // The count goes up before the wait, so ticks is one for the start plus one for each frame
    // that resumes the routine.
    Coroutine Forever() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    Coroutine Realtime() {
        co_await WaitForSecondsRealtime{0.05f};
        Record("real");
    }
    void Start() override {}
    void Tick() { Record("invoked"); }
};

class RoutinesTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        g_log.clear();
        SceneFixture::SetUp();
        w = &scene().CreateGameObject("w").AddComponent<Waiter>();
    }
    // Matches by substring and returns a copy, leaving g_log as it was.
    std::vector<std::string> Without(const std::string& what) {
        std::vector<std::string> out;
        for (auto& s : g_log)
            if (s.find(what) == std::string::npos)
                out.push_back(s);
        return out;
    }
    // Borrowed from the scene, so it must not be used once the object has been destroyed.
    Waiter* w = nullptr;
};

TEST_F(RoutinesTest, WaitsResumeInTheirPhases) {
    // StartCoroutine runs the body up to its first wait at once, which is why "begin" is stamped
    // with frame 0.
    w->StartCoroutine(w->Seconds());
    StepFrames(5);
    // 0.1 s is reached at frame 3 (three 1/30 s frames); resumes come before the late update,
    // except the end-of-frame wait, which comes after it.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"f0 begin", "f1 late", "f2 late", "f3 after 0.1", "f3 late",
                                        "f4 next frame", "f4 late", "f4 end of frame", "f5 late"}));
}

TEST_F(RoutinesTest, EndOfFrameStartedInFrameOneResumesInFrameOne) {
    StepFrames(1);
    g_log.clear();
    // Started between frames 1 and 2, the wait ends with the next frame to finish, after the late
    // update of frame 2.
    w->StartCoroutine(w->EndOfFirstFrame());
    StepFrames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"f2 late", "f2 end of frame"}));
}

TEST_F(RoutinesTest, WaitUntilChecksEveryFrame) {
    w->StartCoroutine(w->Until());
    StepFrames(2);
    EXPECT_TRUE(Without("late").empty());
    w->flag = true;
    StepFrames(1);
    EXPECT_EQ(Without("late"), (std::vector<std::string>{"f3 flag"}));
}

TEST_F(RoutinesTest, RoutinesStopOnDeactivationDestructionAndByHandle) {
    w->StartCoroutine(w->Forever());
    StepFrames(2);
    // One tick from the start and one from each of the two frames.
    EXPECT_EQ(w->ticks, 3);
    w->gameObject().SetActive(false);
    StepFrames(2);
    EXPECT_EQ(w->ticks, 3);
    // Reactivation does not bring a stopped routine back.
    w->gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(w->ticks, 3);

    CoroutineHandle h = w->StartCoroutine(w->Forever());
    StepFrames(1);
    // The new routine adds one tick at its start and one in the frame: 3 + 2 = 5. A revived old
    // routine would add more.
    EXPECT_EQ(w->ticks, 5);
    w->StopCoroutine(h);
    StepFrames(1);
    EXPECT_EQ(w->ticks, 5);

    w->StartCoroutine(w->Forever());
    scene().Destroy(w->gameObject());
    StepFrames(2);
    // The component is gone by now, so the check asks the scheduler instead of reading w->ticks.
    EXPECT_EQ(eng().scheduler().runningCount(), 0u);
}

TEST_F(RoutinesTest, DisablingTheComponentKeepsItsRoutines) {
    w->StartCoroutine(w->Forever());
    // Unlike deactivating the object, this leaves the routine running, so ticks still goes from 1
    // to 3.
    w->SetEnabled(false);
    StepFrames(2);
    EXPECT_EQ(w->ticks, 3);
}

TEST_F(RoutinesTest, StartingOnAnInactiveObjectDoesNothing) {
    w->gameObject().SetActive(false);
    // Calling Forever() only creates the coroutine. With ticks still at 0, its body has not run
    // even as far as the first wait.
    EXPECT_FALSE(w->StartCoroutine(w->Forever()));
    EXPECT_EQ(w->ticks, 0);
}

TEST_F(RoutinesTest, RealtimeWaitsIgnoreTimeScale) {
    // Scaled time stands still at 0, so only real time can end the wait: 0.05 s is passed in frame
    // 2, at about 0.067 s.
    Time::SetTimeScale(0.0f);
    w->StartCoroutine(w->Realtime());
    StepFrames(2);
    // The scale is global state, so it is put back before the test ends.
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(Without("late"), (std::vector<std::string>{"f2 real"}));
}

TEST_F(RoutinesTest, InvocationsRunWhenDueAndCanBeCancelled) {
    // The string is the key that IsInvoking and CancelInvoke look up; the method to call is passed
    // separately.
    w->Invoke("Tick", &Waiter::Tick, 0.1f);
    EXPECT_TRUE(w->IsInvoking("Tick"));
    StepFrames(2);
    EXPECT_TRUE(Without("late").empty());
    StepFrames(1);
    EXPECT_EQ(Without("late"), (std::vector<std::string>{"f3 invoked"}));
    EXPECT_FALSE(w->IsInvoking("Tick"));

    g_log.clear();
    w->Invoke("Tick", &Waiter::Tick, 0.05f);
    w->CancelInvoke("Tick");
    StepFrames(3);
    EXPECT_TRUE(Without("late").empty());
}

TEST_F(RoutinesTest, InvocationsOutliveDeactivationButNotDestruction) {
    w->Invoke("Tick", &Waiter::Tick, 0.05f);
    w->gameObject().SetActive(false);
    StepFrames(2);
    // The log needs no filter here, since an inactive object gets no late updates.
    EXPECT_EQ(g_log, (std::vector<std::string>{"f2 invoked"}));

    g_log.clear();
    w->Invoke("Tick", &Waiter::Tick, 0.05f);
    scene().Destroy(w->gameObject());
    StepFrames(3);
    EXPECT_TRUE(g_log.empty());
}

// Invocations due in the same frame run by due time, and those due at the same time in the order
// they were asked for, whatever order the list holds them in.
TEST_F(RoutinesTest, InvocationsDueTogetherRunByDueTimeThenInTheOrderMade) {
    Scheduler& s = scene().engine().scheduler();
    // The lambda takes its own copy of the name, because the vector lives only as long as the loop
    // and the callbacks run later, in StepFrames.
    for (const auto& [name, delay] : std::vector<std::pair<std::string, float>>{
             {"c", 0.06f}, {"a1", 0.04f}, {"b", 0.05f}, {"a2", 0.04f}, {"a3", 0.04f}})
        s.Invoke(
            *w, name, [name = name] { Record(name); }, delay, 0.0f);
    StepFrames(2);  // t = 0.067: every one due in the second frame
    EXPECT_EQ(Without("late"),
              (std::vector<std::string>{"f2 a1", "f2 a2", "f2 a3", "f2 b", "f2 c"}));
}

TEST_F(RoutinesTest, RepeatingInvocationKeepsItsRate) {
    w->InvokeRepeating("Tick", &Waiter::Tick, 0.0f, 0.1f);
    // Each due time is counted from the previous due time and not from the frame that ran it.
    // Counted from the first run at 0.033 s, the second call would be due at 0.133 s and slip from
    // frame 3 to frame 4.
    StepFrames(7);  // t = 0.233: due at 0, 0.1 and 0.2
    EXPECT_EQ(Without("late"),
              (std::vector<std::string>{"f1 invoked", "f3 invoked", "f6 invoked"}));
}

// A repeating call runs from outside the list and goes back to its entry: calls that move the
// list (many new invocations) or cancel their own entry must not lose or revive it.
TEST_F(RoutinesTest, RepeatingInvocationSurvivesCallsThatMoveOrCancelIt) {
    Scheduler& s = scene().engine().scheduler();
    int grown = 0;
    s.Invoke(
        *w, "grow",
        [&] {
            Record("grow " + std::to_string(++grown));
            // Adding this many entries from inside the callback makes the list grow while the
            // entry for "grow" is in use. Their 10 s delay keeps them from running during the
            // test.
            for (int i = 0; i < 300; ++i)
                s.Invoke(
                    *w, "later", [] {}, 10.0f, 0.0f);
        },
        0.0f, 0.05f);
    int cancelled = 0;
    s.Invoke(
        *w, "once",
        [&] {
            ++cancelled;
            // The entry cancels itself while it runs, so rescheduling it afterwards would bring it
            // back and raise the count past 1.
            w->CancelInvoke("once");
        },
        0.0f, 0.05f);
    StepFrames(5);  // t = 0.167: due at 0, 0.05, 0.1 and 0.15
    // Frame 4 ends at 0.133 s, before the call due at 0.15 s, so the fourth run falls in frame 5.
    EXPECT_EQ(Without("late"),
              (std::vector<std::string>{"f1 grow 1", "f2 grow 2", "f3 grow 3", "f5 grow 4"}));
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(w->IsInvoking("once"));
    EXPECT_TRUE(w->IsInvoking("grow"));
}

}  // namespace
}  // namespace engine
