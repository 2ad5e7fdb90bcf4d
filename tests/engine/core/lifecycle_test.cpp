#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "scene_fixture.h"

namespace engine {
namespace {

std::vector<std::string> g_log;

void Record(const std::string& who, const std::string& what) {
    g_log.push_back("f" + std::to_string(Time::frameCount()) + " " + who + "." + what);
}

// Records every hook it receives.
class Recorder : public Component {
public:
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    std::string tag;
    void Awake() override { Record(tag, "Awake"); }
    void OnEnable() override { Record(tag, "OnEnable"); }
    void Start() override { Record(tag, "Start"); }
    void FixedUpdate() override { Record(tag, "Fixed"); }
    void Update() override { Record(tag, "Update"); }
    void LateUpdate() override { Record(tag, "Late"); }
    void OnDisable() override { Record(tag, "OnDisable"); }
    void OnDestroy() override { Record(tag, "OnDestroy"); }
};

// Records the system hooks that fall between the components' ones.
class StepRecorder : public EngineSystem {
public:
    void FixedStep(float) override { Record("system", "FixedStep"); }
    void AfterFixedSteps(Scene&) override { Record("system", "AfterSteps"); }
};

class LifecycleTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        g_log.clear();
        SceneFixture::SetUp();
    }
    Recorder& Make(const std::string& tag, Transform* parent = nullptr) {
        GameObject& go = scene().CreateGameObject(tag, parent);
        return go.AddComponent<Recorder>(tag);
    }
};

// Systems are looked up through a kept answer: each engine must still find only its own, and a
// later engine (likely at the freed one's address) none until it adds one.
TEST(EngineSystems, EachEngineFindsOnlyItsOwnSystems) {
    auto first = std::make_unique<Engine>();
    StepRecorder& mine = first->AddSystem<StepRecorder>();
    EXPECT_EQ(first->GetSystem<StepRecorder>(), &mine);
    EXPECT_EQ(first->GetSystem<StepRecorder>(), &mine);
    EXPECT_EQ(first->GetSystem<EngineSystem>(), &mine);  // the first that is one
    first.reset();

    auto second = std::make_unique<Engine>();
    EXPECT_EQ(second->GetSystem<StepRecorder>(), nullptr);
    StepRecorder& its = second->AddSystem<StepRecorder>();
    EXPECT_EQ(second->GetSystem<StepRecorder>(), &its);
    {
        Engine third;
        EXPECT_EQ(third.GetSystem<StepRecorder>(), nullptr);
        StepRecorder& thirds = third.AddSystem<StepRecorder>();
        EXPECT_EQ(third.GetSystem<StepRecorder>(), &thirds);
        EXPECT_EQ(second->GetSystem<StepRecorder>(), &its);
        EXPECT_EQ(third.GetSystem<StepRecorder>(), &thirds);
    }
    EXPECT_EQ(second->GetSystem<StepRecorder>(), &its);
}

TEST_F(LifecycleTest, HooksRunInFrameOrderWithFixedStepsFromTheAccumulator) {
    Make("a");
    eng().AddSystem<StepRecorder>();
    StepFrames(2);
    // 1/30 s frames against 0.02 s steps: one step in frame 1, two in frame 2.
    const std::vector<std::string> expected = {
        "f0 a.Awake",           "f0 a.OnEnable",        "f1 a.Start",  "f1 a.Fixed",
        "f1 system.FixedStep",  "f1 system.AfterSteps", "f1 a.Update", "f1 a.Late",
        "f2 a.Fixed",           "f2 system.FixedStep",  "f2 a.Fixed",  "f2 system.FixedStep",
        "f2 system.AfterSteps", "f2 a.Update",          "f2 a.Late"};
    EXPECT_EQ(g_log, expected);
}

// Creates a child recorder from one of its hooks.
class Spawner : public Component {
public:
    bool inStart = false;
    bool done = false;
    void Spawn() {
        if (done)
            return;
        done = true;
        GameObject& go = gameObject().scene().CreateGameObject("child");
        go.AddComponent<Recorder>("child");
    }
    void Start() override {
        if (inStart)
            Spawn();
    }
    void Update() override {
        if (!inStart)
            Spawn();
    }
};

TEST_F(LifecycleTest, ObjectsMadeInStartStartInTheSameFrameAndOthersInTheNext) {
    scene().CreateGameObject("s").AddComponent<Spawner>().inStart = true;
    StepFrames(1);
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "f1 child.Start"), g_log.end());

    MakeEngine();
    g_log.clear();
    scene().CreateGameObject("s").AddComponent<Spawner>();
    StepFrames(1);
    // Made in Update of frame 1: awake at once, but no Update until it starts in frame 2.
    EXPECT_EQ(g_log, (std::vector<std::string>{"f1 child.Awake", "f1 child.OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(g_log[2], "f2 child.Start");
}

// Components with one hook each; the inherited Start counts as the type's own.
class StartOnly : public Component {
public:
    std::string tag = "start-only";
    void Start() override { Record(tag, "Start"); }
};
class InheritsStart final : public StartOnly {
public:
    InheritsStart() { tag = "inherited"; }
};
class UpdateOnly final : public Component {
public:
    void Update() override { Record("update-only", "Update"); }
};
class FixedOnly final : public Component {
public:
    void FixedUpdate() override { Record("fixed-only", "Fixed"); }
};
class LateOnly final : public Component {
public:
    void LateUpdate() override { Record("late-only", "Late"); }
};
class NoHooks final : public Component {};
class MakesOneOfEach final : public Component {
public:
    void Update() override {
        if (std::exchange(done, true))
            return;
        GameObject& go = gameObject().scene().CreateGameObject("each");
        go.AddComponent<NoHooks>();
        go.AddComponent<StartOnly>();
        go.AddComponent<InheritsStart>();
        go.AddComponent<UpdateOnly>();
        go.AddComponent<FixedOnly>();
        go.AddComponent<LateOnly>();
    }
    bool done = false;
};

// A type with nothing to start counts as started at once; every other one still starts in the
// next frame and only then gets its per-frame hook.
TEST_F(LifecycleTest, AComponentWithAnyHookWaitsForItsStartAndThenGetsIt) {
    scene().CreateGameObject("maker").AddComponent<MakesOneOfEach>();
    StepFrames(1);
    EXPECT_TRUE(g_log.empty());
    StepFrames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"f2 start-only.Start", "f2 inherited.Start",
                                               "f2 fixed-only.Fixed", "f2 fixed-only.Fixed",
                                               "f2 update-only.Update", "f2 late-only.Late"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Recorder& r = Make("a");
    Recorder& child = Make("c", &r.transform());
    Ref<Recorder> ref(r), childRef(child);
    StepFrames(1);
    g_log.clear();

    scene().Destroy(r.gameObject());
    EXPECT_TRUE(ref);
    EXPECT_TRUE(r.gameObject().IsDestroyRequested());
    StepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // Still updated in the frame of the request; children are torn down first.
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "f2 a.Fixed", "f2 c.Fixed", "f2 a.Fixed", "f2 c.Fixed", "f2 a.Update",
                         "f2 c.Update", "f2 a.Late", "f2 c.Late", "f2 c.OnDisable",
                         "f2 c.OnDestroy", "f2 a.OnDisable", "f2 a.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateEmptiesReferencesAtOnce) {
    Recorder& r = Make("a");
    Ref<GameObject> go(r.gameObject());
    scene().DestroyImmediate(r.gameObject());
    EXPECT_FALSE(go);
    // A reference first taken after the destruction, while the memory waits to be freed, is
    // empty too (the object had no liveness block until then).
    EXPECT_FALSE(Ref<Recorder>(r));
    EXPECT_EQ(g_log.back(), "f0 a.OnDestroy");
    EXPECT_EQ(scene().Find("a"), nullptr);
    StepFrames(1);
    EXPECT_EQ(scene().objectCount(), 0u);
}

// A routine that records each frame it resumes.
class Ticker : public Component {
public:
    void Start() override { StartCoroutine(Tick()); }
    Coroutine Tick() {
        for (;;) {
            Record("t", "Tick");
            co_await NextFrame{};
        }
    }
};

TEST_F(LifecycleTest, AShedObjectIsGoneAtOnceAndTornDownOnlyAsItIsFreed) {
    GameObject& holder = scene().CreateGameObject("holder");
    Recorder& a = Make("a", &holder.transform());
    Recorder& c = Make("c", &a.transform());
    a.gameObject().AddComponent<Ticker>();
    Make("other", &holder.transform());
    Ref<Recorder> ref(a), childRef(c);
    StepFrames(1);
    g_log.clear();

    scene().Shed(a.gameObject());
    // Gone for everyone at once: references, look-ups, its parent's list.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(Ref<GameObject>(c.gameObject()));
    EXPECT_EQ(scene().Find("a"), nullptr);
    EXPECT_EQ(scene().Find("holder/a"), nullptr);
    EXPECT_EQ(holder.transform().childCount(), 1u);
    EXPECT_EQ(holder.transform().Find("a"), nullptr);
    EXPECT_EQ(holder.GetComponentsInChildren<Recorder>(true).size(), 1u);
    EXPECT_EQ(scene().FindObjectsOfType<Recorder>(true).size(), 1u);
    EXPECT_EQ(scene().objectCount(), 2u);
    // No hook and no routine of it runs again, and its end waits for the freeing: a shed object
    // is freed once two frames have ended since it went.
    const auto notOther = [] {
        std::vector<std::string> out;
        for (const std::string& line : g_log)
            if (line.find(" other.") == std::string::npos)
                out.push_back(line);
        g_log.clear();
        return out;
    };
    StepFrames(2);
    EXPECT_EQ(notOther(), std::vector<std::string>{});
    StepFrames(1);
    // Each component's end once, in object order (their hierarchy is gone by then).
    EXPECT_EQ(notOther(), (std::vector<std::string>{"f4 a.OnDisable", "f4 a.OnDestroy",
                                                    "f4 c.OnDisable", "f4 c.OnDestroy"}));
    StepFrames(2);
    EXPECT_EQ(notOther(), std::vector<std::string>{});
}

TEST_F(LifecycleTest, AShedObjectStillWaitingWhenItsSceneGoesIsTornDownOnce) {
    Recorder& a = Make("a");
    StepFrames(1);
    scene().Shed(a.gameObject());
    scene().Shed(a.gameObject());  // a second shed does nothing
    MakeEngine();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "f1 a.OnDisable"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "f1 a.OnDestroy"), 1);
}

// A batch shed leaves its objects' parents' holes to its end: the children left keep their order
// and places, whether the batch empties a parent, leaves it a few, or spans more parents than
// it keeps track of.
TEST_F(LifecycleTest, ABatchShedLeavesTheRemainingChildrenInOrder) {
    std::vector<Transform*> parents;
    std::vector<GameObject*> shed;
    for (int p = 0; p < 20; ++p) {
        GameObject& parent = scene().CreateGameObject("p" + std::to_string(p));
        parents.push_back(&parent.transform());
        for (int c = 0; c < 40; ++c) {
            GameObject& child = scene().CreateGameObject(std::to_string(c), &parent.transform());
            // Parent 0 loses every child, the others all but every tenth, in strides.
            if (p == 0 || c % 10 != 0)
                shed.push_back(&child);
        }
    }
    std::stable_sort(shed.begin(), shed.end(), [](GameObject* a, GameObject* b) {
        return std::stoi(a->name()) % 4 < std::stoi(b->name()) % 4;
    });
    scene().Shed(shed);
    EXPECT_EQ(parents[0]->childCount(), 0u);
    EXPECT_TRUE(parents[0]->children().empty());
    for (size_t p = 1; p < parents.size(); ++p) {
        Transform& parent = *parents[p];
        ASSERT_EQ(parent.childCount(), 4u) << p;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(parent.GetChild(i)->gameObject().name(), std::to_string(10 * i)) << p;
            EXPECT_EQ(parent.GetChild(i)->GetSiblingIndex(), static_cast<int>(i)) << p;
        }
        // A newcomer goes after them.
        GameObject& late = scene().CreateGameObject("late", &parent);
        EXPECT_EQ(late.transform().GetSiblingIndex(), 4);
        EXPECT_EQ(parent.Find("late"), &late.transform());
    }
    StepFrames(3);
    EXPECT_EQ(parents[5]->childCount(), 5u);
}

// Counts the teardowns of its kind, by frame.
std::vector<int> g_endsByFrame;
class EndCounter : public Component {
public:
    void OnDestroy() override {
        const auto f = static_cast<size_t>(Time::frameCount());
        if (g_endsByFrame.size() <= f)
            g_endsByFrame.resize(f + 1);
        ++g_endsByFrame[f];
    }
};
class Keeper : public Component {};
// Sheds its batch from Update in frame `at`, and from then on makes a kept object each frame.
class BatchShedder : public Component {
public:
    std::vector<GameObject*> batch;
    int at = 0;
    void Update() override {
        if (Time::frameCount() == at)
            gameObject().scene().Shed(batch);
        if (Time::frameCount() >= at)
            gameObject()
                .scene()
                .CreateGameObject("late" + std::to_string(Time::frameCount()))
                .AddComponent<Keeper>();
    }
};

// A big death's shed is torn down from the frame after next on, a budget a frame, without
// waiting for the object list's compaction (which waits a few frames); the objects left keep
// their order.
TEST_F(LifecycleTest, ABigShedIsTornDownFromTheFrameAfterNextOnABudgetAndTheRestKeepsItsOrder) {
    g_endsByFrame.clear();
    auto& shedder = scene().CreateGameObject("shedder").AddComponent<BatchShedder>();
    shedder.at = 3;
    std::vector<std::string> kept;
    for (int i = 0; i < 3000; ++i) {
        GameObject& go = scene().CreateGameObject(std::to_string(i));
        if (i % 15 == 0) {
            go.AddComponent<Keeper>();
            kept.push_back(go.name());
        } else {
            go.AddComponent<EndCounter>();
            shedder.batch.push_back(&go);
        }
    }
    ASSERT_EQ(shedder.batch.size(), 2800u);
    for (int frame = 1; frame <= 9; ++frame) {
        StepFrames(1);
        if (frame >= 3)
            kept.push_back("late" + std::to_string(frame));
        std::vector<std::string> names;
        for (Keeper* k : scene().FindObjectsOfType<Keeper>())
            names.push_back(k->gameObject().name());
        EXPECT_EQ(names, kept) << "frame " << frame;
        EXPECT_EQ(scene().objectCount(), 1 + kept.size() + (frame < 3 ? 2800 : 0))
            << "frame " << frame;
    }
    g_endsByFrame.resize(10);
    EXPECT_EQ(g_endsByFrame, (std::vector<int>{0, 0, 0, 0, 0, 1024, 1024, 752, 0, 0}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    Recorder& r = Make("a");
    Ref<Recorder> ref(r);
    scene().Destroy(r.gameObject(), 0.1f);
    StepFrames(2);
    EXPECT_TRUE(ref);
    StepFrames(1);  // t = 0.1
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndReactivationDoesNotRestart) {
    Recorder& parent = Make("p");
    Recorder& child = Make("c", &parent.transform());
    StepFrames(1);
    g_log.clear();

    parent.gameObject().SetActive(false);
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_TRUE(child.gameObject().activeSelf());
    EXPECT_EQ(g_log, (std::vector<std::string>{"f1 p.OnDisable", "f1 c.OnDisable"}));
    g_log.clear();
    StepFrames(1);
    EXPECT_TRUE(g_log.empty());

    parent.gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(g_log[0], "f2 p.OnEnable");
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "f3 p.Start"), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "f3 c.Update"), 1);
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectAwakesOnFirstActivation) {
    GameObject& go = scene().CreateGameObject("x");
    go.SetActive(false);
    go.AddComponent<Recorder>("x");
    StepFrames(1);
    EXPECT_TRUE(g_log.empty());
    go.SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"f1 x.Awake", "f1 x.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesAndStartsOnlyWhenEnabled) {
    Recorder& r = Make("a");
    r.SetEnabled(false);
    StepFrames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"f0 a.Awake", "f0 a.OnEnable", "f0 a.OnDisable"}));
    r.SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(g_log[3], "f1 a.OnEnable");
    EXPECT_EQ(g_log[4], "f2 a.Start");
}

// A template whose Awake reads a field set by the builder.
class Configured : public Component {
public:
    int value = 0;
    int seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
};

TEST_F(LifecycleTest, TemplatesAreFullyBuiltBeforeAwake) {
    Prefab prefab("thing", [](GameObject& root) {
        root.AddComponent<Configured>().value = 7;
        GameObject& child = root.scene().CreateGameObject("part", &root.transform());
        child.SetTag("Part");
    });
    GameObject& a = Instantiate(prefab, Vector3(1, 2, 3), Identity());
    EXPECT_EQ(a.GetComponent<Configured>()->seenInAwake, 7);
    EXPECT_EQ(a.transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(a.transform().Find("part")->gameObject().tag(), "Part");
    GameObject& b = Instantiate(prefab);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(scene().FindGameObjectsWithTag("Part").size(), 2u);
}

// A recycling test template: a recorded root "r" with a recorded child "c".
void BuildRecordedThing(GameObject& root) {
    root.AddComponent<Recorder>("r");
    root.scene().CreateGameObject("part", &root.transform()).AddComponent<Recorder>("c");
}

// A recycling template's copy is parked by Destroy, out of everyone's sight but whole, and comes
// back from Instantiate where a new copy would be: at the end of the object list and of its
// parent's children, enabled at once, started in the next frame, with fresh references.
TEST_F(LifecycleTest, ARecycledCopyIsParkedUnseenAndComesBackAsANewOne) {
    int rearms = 0;
    Prefab prefab("thing", BuildRecordedThing, [&rearms](GameObject& root) {
        ++rearms;
        Record("r", "Rearm");
        (void)root;
    });
    GameObject& holder = scene().CreateGameObject("holder");
    GameObject& a = Instantiate(prefab, Vector3(1, 2, 3), Identity(), &holder.transform());
    StepFrames(1);
    Ref<GameObject> oldRef(a);
    Ref<Recorder> oldPart(*a.transform().GetChild(0)->gameObject().GetComponent<Recorder>());
    const size_t objects = scene().objectCount();
    g_log.clear();

    scene().Destroy(a);
    StepFrames(1);
    // Out of play: disabled (never destroyed), references empty, found by nothing.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "f2 r.OnDisable"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "f2 c.OnDisable"), 1);
    EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(),
                            [](const std::string& l) { return l.find("OnDestroy") != l.npos; }),
              0);
    EXPECT_FALSE(oldRef);
    EXPECT_FALSE(oldPart);
    EXPECT_EQ(scene().objectCount(), objects - 2);
    EXPECT_TRUE(scene().FindObjectsOfType<Recorder>(true).empty());
    EXPECT_EQ(scene().Find("part"), nullptr);
    EXPECT_EQ(holder.transform().childCount(), 0u);
    EXPECT_EQ(prefab.parkedCount(), 1u);
    g_log.clear();
    StepFrames(1);
    EXPECT_TRUE(g_log.empty());

    // Something made meanwhile comes before it in the list, as it would before a new copy.
    Recorder& other = Make("o");
    g_log.clear();
    GameObject& b = Instantiate(prefab, Vector3(4, 5, 6), Identity(), &holder.transform());
    EXPECT_EQ(&b, &a);
    EXPECT_EQ(prefab.parkedCount(), 0u);
    EXPECT_EQ(rearms, 1);
    EXPECT_FALSE(b.IsDestroyRequested());
    EXPECT_EQ(b.transform().position(), Vector3(4, 5, 6));
    EXPECT_EQ(b.transform().parent(), &holder.transform());
    EXPECT_TRUE(Ref<GameObject>(b));
    EXPECT_FALSE(oldRef);
    const std::vector<Recorder*> all = scene().FindObjectsOfType<Recorder>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], &other);
    EXPECT_EQ(all[1], b.GetComponent<Recorder>());
    EXPECT_EQ(scene().objectCount(), objects + 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"f3 r.OnEnable", "f3 c.OnEnable", "f3 r.Rearm"}));
    StepFrames(1);
    std::vector<std::string> starts, updates;
    for (const std::string& line : g_log) {
        if (line.ends_with(".Start"))
            starts.push_back(line);
        if (line.ends_with(".Update"))
            updates.push_back(line);
    }
    EXPECT_EQ(starts, (std::vector<std::string>{"f4 o.Start", "f4 r.Start", "f4 c.Start"}));
    EXPECT_EQ(updates, (std::vector<std::string>{"f4 o.Update", "f4 r.Update", "f4 c.Update"}));

    // DestroyImmediate frees a copy for good, and so does the scene's end for parked ones.
    scene().DestroyImmediate(b);
    GameObject& c = Instantiate(prefab, Vector3(0.0f), Identity());
    EXPECT_NE(&c, &b);
    scene().Destroy(c);
    StepFrames(1);
    EXPECT_EQ(prefab.parkedCount(), 1u);
    g_log.clear();
    MakeEngine();
    auto destroyed = [](const char* what) {
        return std::count_if(g_log.begin(), g_log.end(),
                             [what](const std::string& l) { return l.ends_with(what); });
    };
    EXPECT_EQ(destroyed(" r.OnDestroy"), 1);
    EXPECT_EQ(destroyed(" c.OnDestroy"), 1);
}

// A stocked copy is built ahead and parked without ever waking: nothing of it runs, nothing finds
// it. Taken, it wakes as a new copy does, Awake included, with no re-arm (it has no life to undo).
TEST_F(LifecycleTest, AStockedCopyWaitsAsleepAndWakesAsANewOne) {
    int rearms = 0;
    Prefab prefab("thing", BuildRecordedThing, [&rearms](GameObject&) { ++rearms; });
    EXPECT_EQ(Prefab("plain", [](GameObject&) {}).Stock(3), 0u);
    const size_t objects = scene().objectCount();
    g_log.clear();
    EXPECT_EQ(prefab.Stock(2), 2u);
    EXPECT_EQ(prefab.Stock(2), 0u);
    EXPECT_EQ(prefab.parkedCount(), 2u);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(scene().objectCount(), objects);
    EXPECT_TRUE(scene().FindObjectsOfType<Recorder>(true).empty());
    EXPECT_EQ(scene().Find("part"), nullptr);
    StepFrames(1);
    EXPECT_TRUE(g_log.empty());

    Recorder& other = Make("o");
    GameObject& holder = scene().CreateGameObject("holder");
    g_log.clear();
    GameObject& a = Instantiate(prefab, Vector3(4, 5, 6), Identity(), &holder.transform());
    EXPECT_EQ(rearms, 0);
    EXPECT_EQ(prefab.parkedCount(), 1u);
    EXPECT_EQ(a.transform().position(), Vector3(4, 5, 6));
    EXPECT_EQ(a.transform().parent(), &holder.transform());
    EXPECT_TRUE(a.activeInHierarchy());
    EXPECT_EQ(g_log, (std::vector<std::string>{"f1 r.Awake", "f1 r.OnEnable", "f1 c.Awake",
                                               "f1 c.OnEnable"}));
    const std::vector<Recorder*> all = scene().FindObjectsOfType<Recorder>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], &other);
    EXPECT_EQ(all[1], a.GetComponent<Recorder>());
    EXPECT_EQ(scene().objectCount(), objects + 4);
    g_log.clear();
    StepFrames(1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "f2 o.Start"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "f2 r.Start"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "f2 c.Start"), 1);

    // Once it has lived, it is re-armed like any recycled copy.
    scene().Destroy(a);
    StepFrames(1);
    EXPECT_EQ(&Instantiate(prefab, Vector3(0.0f), Identity()), &a);
    EXPECT_EQ(rearms, 1);

    // The scene's end frees the copy still asleep without an OnDestroy (it never had Awake).
    g_log.clear();
    MakeEngine();
    EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(),
                            [](const std::string& l) { return l.ends_with(" r.OnDestroy"); }),
              1);
}

TEST_F(LifecycleTest, LookupsSeeActiveObjectsAndTheirComponents) {
    Recorder& p = Make("p");
    Recorder& c = Make("c", &p.transform());
    GameObject& off = scene().CreateGameObject("off", &p.transform());
    off.AddComponent<Configured>();
    off.SetActive(false);

    EXPECT_EQ(p.gameObject().GetComponentInChildren<Configured>(), nullptr);
    EXPECT_NE(p.gameObject().GetComponentInChildren<Configured>(true), nullptr);
    EXPECT_EQ(c.gameObject().GetComponentInParent<Recorder>(), &c);
    EXPECT_EQ(p.gameObject().GetComponentsInChildren<Recorder>().size(), 2u);
    EXPECT_EQ(scene().Find("p/c"), &c.gameObject());
    EXPECT_EQ(scene().Find("off"), nullptr);
    EXPECT_EQ(scene().FindObjectsOfType<Recorder>().size(), 2u);
    EXPECT_EQ(scene().FindObjectOfType<Configured>(), nullptr);
}

TEST_F(LifecycleTest, SceneLoadHappensAtTheEndOfTheFrameAndKeepsSurvivors) {
    eng().scenes().Register(1, "next", [](Scene& s) { s.CreateGameObject("fresh"); });
    Recorder& keeper = Make("keep");
    Make("kid", &keeper.transform());
    Recorder& gone = Make("gone");
    Ref<Recorder> keepRef(keeper), goneRef(gone);
    DontDestroyOnLoad(keeper.gameObject());
    StepFrames(1);

    ASSERT_TRUE(eng().scenes().LoadScene("next"));
    EXPECT_EQ(scene().name(), "test");
    StepFrames(1);
    EXPECT_EQ(scene().name(), "next");
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(goneRef);
    EXPECT_NE(scene().Find("fresh"), nullptr);
    EXPECT_NE(scene().Find("keep/kid"), nullptr);
    g_log.clear();
    StepFrames(1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "f3 kid.Update"), 1);
    EXPECT_FALSE(eng().scenes().LoadScene("nowhere"));
}

// Counts the delayed call it schedules.
class Caller : public Component {
public:
    int calls = 0;
    void Start() override { Invoke("Call", &Caller::Call, 0.1f); }
    void Call() { ++calls; }
};

TEST_F(LifecycleTest, APausedGameRunsOnlyStartsRealTimeTweensAndTheSceneLoad) {
    Make("a");
    Caller& caller = scene().CreateGameObject("caller").AddComponent<Caller>();
    float scaled = 0.0f, unscaled = 0.0f;
    Tween::To(
        nullptr, [&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f);
    Tween::To(
        nullptr, [&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
        .SetUpdate(true);
    eng().SetGamePaused(true);
    Make("b");  // made while paused: it starts, and then waits like everything else
    g_log.clear();
    StepFrames(15);
    EXPECT_EQ(g_log, (std::vector<std::string>{"f1 a.Start", "f1 b.Start"}));
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_GT(Time::unscaledTime(), 0.4f);
    EXPECT_EQ(caller.calls, 0);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_GT(unscaled, 0.3f);

    eng().SetGamePaused(false);
    StepFrames(4);
    EXPECT_EQ(caller.calls, 1);
    EXPECT_GT(scaled, 0.0f);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "f16 a.Update"), 1);

    // A scene loaded while paused starts in play.
    eng().scenes().Register(1, "next", [](Scene& s) { s.CreateGameObject("fresh"); });
    eng().SetGamePaused(true);
    ASSERT_TRUE(eng().scenes().LoadScene("next"));
    StepFrames(1);
    EXPECT_EQ(scene().name(), "next");
    EXPECT_FALSE(eng().gamePaused());
}

}  // namespace
}  // namespace engine
