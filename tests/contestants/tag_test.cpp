// A contestant drives whatever tag and indicator it is given, with no screens in the scene: the
// bare arena with a recording tag handed over on joining (as the screens do) and a recording
// indicator made by the spawner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena_fixture.h"
#include "contestants/contestant_tag.h"
#include "engine/ui/image.h"
#include "match/match_events.h"

namespace contestants {
namespace {

// Every call lands in one list as text, so a test can check order, number and arguments in a
// single comparison. The "color" entry carries no value; the last color is kept beside the list.
class RecordingTag : public ContestantTag {
public:
    std::vector<std::string> calls;
    engine::Color color{0, 0, 0, 0};

    void SetPlayerName(std::string n) override { calls.push_back("name " + n); }
    void SetColor(engine::Color c) override {
        color = c;
        calls.push_back("color");
    }
    void SetMinionCount(int count) override { calls.push_back("count " + std::to_string(count)); }
};

// Both pointers stay null until the setters run, so a null tells a test that a part was never
// handed over.
class RecordingIndicator : public TagIndicator {
public:
    engine::Image* target = nullptr;
    engine::Image* pointer = nullptr;

    void SetTarget(engine::Image* image) override { target = image; }
    void SetPointer(engine::Image* image) override { pointer = image; }
};

// A tag laid out like the game's: the on-screen part first, the edge arrow second.
RecordingTag& MakeTag() {
    // Needs a live engine with an active scene, which holds here because tags are made in a
    // handler run by that engine's scene.
    engine::Scene& s = engine::Engine::Current().activeScene();
    engine::GameObject& root = s.CreateGameObject("Tag");
    for (const char* part : {"Inside", "Outside"}) {
        engine::GameObject& child = s.CreateGameObject(part);
        // The order of attachment gives the child index: "Inside" becomes child 0 and "Outside"
        // child 1, which the tests rely on.
        child.transform().SetParent(&root.transform(), false);
        child.AddComponent<engine::Image>();
    }
    return root.AddComponent<RecordingTag>();
}

class TagTest : public testing_support::ArenaFixture {
protected:
    void SetUp() override {
        ArenaFixture::SetUp();
        constants.EnnemySpawnScoreMax = 1;  // no head start
    }
    void Build() {
        // Destroyed first, since assigning the new engine directly would construct it while the
        // old one was still alive.
        _engine.reset();
        engine::Input::Reset();
        _engine = std::make_unique<engine::Engine>();
        // A fixed seed makes the random draws repeat from run to run.
        engine::Random::InitState(5);
        scenes::SetUpArena(*_engine, constants);
        // The lambda reads the constants when the scene loads, so a test has to change them before
        // calling Build.
        _engine->scenes().Register(1, "tagged arena", [this](engine::Scene& s) {
            scenes::BuildArena(s, constants);
            engine::GameObject* managers = s.Find("Managers");
            auto* events = managers->GetComponent<match::MatchEvents>();
            // Subscribed once the arena has made the managers and before the first frame is
            // stepped. Each join gets a tag of its own.
            events->Subscribe<match::ContestantJoined>(
                [](const match::ContestantJoined& e) { e.who.SetArrowhead(&MakeTag()); });
            auto* sp = managers->GetComponent<match::SpawnManager>();
            sp->references.OffScreenIndicatorTemplate = engine::Prefab(
                "Indicator",
                [](engine::GameObject& root) { root.AddComponent<RecordingIndicator>(); });
        });
        _engine->scenes().LoadSceneNow(1);
        StepFrames(1);
    }
    // Valid only after Build, once the contestant has joined and holds a recording tag; the cast
    // result is used unchecked.
    RecordingTag& tag(int i) { return *dynamic_cast<RecordingTag*>(character(i).Arrowhead()); }
    RecordingIndicator& indicator(int i) {
        return *dynamic_cast<RecordingIndicator*>(character(i).Indicator());
    }
};

TEST_F(TagTest, ATagIsDressedOnceWithTheLookTheNameAndNoCount) {
    Build();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        RecordingTag& t = tag(i);
        // Comparing the whole list also catches a repeated, extra or reordered call.
        EXPECT_EQ(t.calls,
                  (std::vector<std::string>{"color", "name " + character(i).Pseudo(), "count 0"}));
        EXPECT_EQ(t.color, character(i).SkinData().Color);
        // The indicator places the tag's own two parts.
        ASSERT_NE(indicator(i).target, nullptr);
        ASSERT_NE(indicator(i).pointer, nullptr);
        EXPECT_EQ(indicator(i).target,
                  t.transform().GetChild(0)->gameObject().GetComponent<engine::Image>());
        EXPECT_EQ(indicator(i).pointer,
                  t.transform().GetChild(1)->gameObject().GetComponent<engine::Image>());
    }
}

TEST_F(TagTest, TheCountFollowsTheScoreBothWays) {
    Build();
    Play();
    Character& c = character(1);
    RecordingTag& t = tag(1);
    // Drops the calls made while dressing the tag, leaving only those caused by the score.
    t.calls.clear();
    c.AddScore();
    c.AddScore();
    // From a score of 2, cutting 5 stops at 0, so the tag is told 0 and not -3.
    c.CutScore(5);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"count 1", "count 2", "count 0"}));
}

TEST_F(TagTest, TheIndicatorIsAtTheTagPointOverTheHeadAfterEveryFrame) {
    Build();
    Play();
    for (int frame = 0; frame < 3; ++frame) {
        // The comparison below is exact, so an indicator placed before the contestant's last move
        // of the frame would fail it.
        StepFrames(5);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(indicator(i).transform().position(),
                      character(i).transform().position() +
                          engine::Vector3(0.0f, Character::kTagHeight, 0.0f))
                << "contestant " << i << ", frame " << frame;
    }
}

}  // namespace
}  // namespace contestants
