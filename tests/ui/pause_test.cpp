// The pause of a match, on the real scene: every way in pauses only during play, nothing of the
// match moves while paused, and a resumed match plays on exactly as if it had never stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contestants/player_controller.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "game_fixture.h"
#include "services/event_log.h"
#include "temp_path.h"
#include "ui/pause_menu.h"
#include "ui/settings_panel.h"

namespace ui {
namespace {

using engine::Input;
using engine::InputAction;
using engine::KeyCode;
using match::GameManager;
using STATES = GameManager::STATES;

class PauseTest : public testing_support::GameFixture {
protected:
    void TearDown() override {
        PauseMenu::allowed = true;
        contestants::PlayerController::autopilot = false;
        services::EventLog::Close();
        GameFixture::TearDown();
    }

    PauseMenu& menu() { return *PauseMenu::Instance(); }
    bool PanelShown() { return menu().references.Panel->activeSelf(); }
    engine::InputSystem& input() { return *eng().GetSystem<engine::InputSystem>(); }
    void PressNextFrame(KeyCode key) {
        input().script().KeyPress(engine::Time::frameCount() + 1, key);
    }
    // Neither `key` nor the app going to the background pauses, and no pause button shows.
    void ExpectNothingPauses(KeyCode key) {
        PressNextFrame(key);
        StepFrames(2);
        eng().RaiseApplicationPause(true);
        StepFrames(1);
        EXPECT_FALSE(eng().gamePaused());
        EXPECT_FALSE(menu().references.PauseButton->activeSelf());
    }
    void ClickButton(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        go->GetComponent<engine::Button>()->Click();
    }
    // One of the pause panel's buttons, by name.
    void ClickPanel(const char* name) {
        engine::Transform* t =
            menu().references.Panel->transform().Find(std::string("Card/") + name);
        ClickButton(t ? &t->gameObject() : nullptr);
    }

    // Everything of the match a pause must hold still: every object's place and turn, every
    // score and life, the rim, the clocks.
    struct Snapshot {
        std::vector<float> values;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() {
        Snapshot s;
        std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
            const engine::Vector3 p = t.position();
            const engine::Quaternion q = t.rotation();
            s.values.insert(s.values.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
            for (engine::Transform* child : t.children())
                walk(*child);
        };
        for (engine::GameObject* root : scene().GetRootGameObjects())
            walk(root->transform());
        for (auto* c : spawner().Characters())
            s.values.insert(s.values.end(),
                            {static_cast<float>(c->Score()), c->Died() ? 1.0f : 0.0f});
        s.values.insert(s.values.end(),
                        {gm().MapSize(), engine::Time::time(), engine::Time::fixedTime(),
                         static_cast<float>(spawner().Characters().size())});
        return s;
    }
};

TEST_F(PauseTest, EveryWayInPausesPlayAndShowsThePanel) {
    struct Case {
        const char* name;
        std::function<void()> pause;
    };
    const Case cases[] = {
        {"Escape (and the back button)", [this] { PressNextFrame(KeyCode::Escape); }},
        {"P", [this] { PressNextFrame(KeyCode::P); }},
        {"the pause action (a gamepad's Start)", [] { Input::RaiseAction(InputAction::Pause); }},
        {"the HUD's pause button", [this] { ClickButton(menu().references.PauseButton); }},
        {"the app going to the background", [this] { eng().RaiseApplicationPause(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        StartPlay();
        StepSeconds(1.0f);
        ASSERT_EQ(gm().State(), STATES::GAME);
        EXPECT_TRUE(menu().references.PauseButton->activeInHierarchy());
        EXPECT_FALSE(PanelShown());
        c.pause();
        StepFrames(2);
        EXPECT_TRUE(eng().gamePaused());
        EXPECT_TRUE(PanelShown());
        EXPECT_FALSE(menu().references.PauseButton->activeSelf());
    }
}

TEST_F(PauseTest, APausedMatchHoldsEveryPositionTimerAndScore) {
    StartPlay();
    StepSeconds(3.0f);
    PressNextFrame(KeyCode::P);
    StepFrames(1);
    ASSERT_TRUE(eng().gamePaused());
    const Snapshot before = Take();
    // The player keeps steering and tapping the arena meanwhile: nothing of it moves.
    input().script().KeyDown(engine::Time::frameCount() + 1, KeyCode::RightArrow);
    StepFrames(150);
    EXPECT_TRUE(Take() == before);
    EXPECT_TRUE(eng().gamePaused());

    // The same key again resumes, and play goes on.
    PressNextFrame(KeyCode::P);
    StepFrames(2);
    EXPECT_FALSE(eng().gamePaused());
    EXPECT_FALSE(PanelShown());
    StepFrames(10);
    EXPECT_FALSE(Take() == before);
}

TEST_F(PauseTest, FocusLostPausesAtOnceAndThePanelIsUpOnReturn) {
    StartPlay();
    StepSeconds(1.0f);
    eng().RaiseApplicationPause(true);
    EXPECT_TRUE(eng().gamePaused());
    const Snapshot before = Take();
    StepFrames(60);  // a minimised window keeps running frames
    eng().RaiseApplicationPause(false);
    StepFrames(5);
    EXPECT_TRUE(eng().gamePaused());
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(Take() == before);

    ClickPanel("Resume");
    StepFrames(1);
    EXPECT_FALSE(eng().gamePaused());
}

TEST_F(PauseTest, OnlyPlayPauses) {
    // Home: the keys and the background do nothing.
    StepFrames(5);
    ExpectNothingPauses(KeyCode::Escape);

    // Away during the camera swing: the pause is taken as play begins.
    StartPlay();
    EXPECT_EQ(gm().State(), STATES::GAME);
    EXPECT_TRUE(eng().gamePaused());
    EXPECT_TRUE(PanelShown());
    eng().RaiseApplicationPause(false);
    menu().Resume();
    StepFrames(1);
    EXPECT_FALSE(eng().gamePaused());

    // Game over: nothing to pause.
    gm().GameOver(false);
    StepFrames(1);
    ExpectNothingPauses(KeyCode::P);
}

TEST_F(PauseTest, AHeadlessRunNeverPauses) {
    PauseMenu::allowed = false;
    StartPlay();
    ExpectNothingPauses(KeyCode::Escape);
}

TEST_F(PauseTest, RestartPlaysAFreshMatchAndHomeGoesBackToTheHomeScreen) {
    StartPlay();
    StepSeconds(2.0f);
    menu().Pause();
    ClickPanel("Restart");
    StepFrames(1);
    EXPECT_FALSE(eng().gamePaused());
    EXPECT_EQ(gm().State(), STATES::HOME);
    StepSeconds(1.5f);
    EXPECT_EQ(gm().State(), STATES::GAME);  // no tap needed

    menu().Pause();
    ClickPanel("Home");
    StepSeconds(1.5f);
    EXPECT_FALSE(eng().gamePaused());
    EXPECT_EQ(gm().State(), STATES::HOME);
}

TEST_F(PauseTest, SettingsOpenFromThePauseAndEscapeBacksOutOfThem) {
    StartPlay();
    menu().Pause();
    ClickPanel("SettingsButton");
    StepFrames(1);
    ASSERT_TRUE(menu().references.Settings->IsOpen());
    PressNextFrame(KeyCode::Escape);
    StepFrames(2);
    EXPECT_FALSE(menu().references.Settings->IsOpen());
    EXPECT_TRUE(eng().gamePaused());
    PressNextFrame(KeyCode::Escape);
    StepFrames(2);
    EXPECT_FALSE(eng().gamePaused());
}

// The event log of a seeded match, read as one object a line.
std::vector<nlohmann::json> ReadEvents(const std::string& path) {
    std::vector<nlohmann::json> events;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        events.push_back(nlohmann::json::parse(line));
    return events;
}

TEST_F(PauseTest, AResumedMatchPlaysTheSameEventsAsOneNeverPaused) {
    contestants::PlayerController::autopilot = true;
    constexpr int kPauseAt = 30 * 12;
    constexpr int kPausedFrames = 200;
    constexpr int kFrames = 30 * 40;
    auto play = [&](const std::string& path, bool pause) {
        engine::SettingsStore::Instance().DeleteAll();
        EXPECT_TRUE(services::EventLog::Open(path));
        Start(77);
        for (int i = 0; i < kFrames; ++i) {
            if (pause && i == kPauseAt)
                PressNextFrame(KeyCode::Escape);
            if (pause && i == kPauseAt + kPausedFrames)
                Input::RaiseAction(InputAction::Pause);
            StepFrames(1);
        }
        if (pause)
            StepFrames(kPausedFrames);
        services::EventLog::Close();
        return ReadEvents(path);
    };
    const auto plain = play(testing_support::TempPath("plain.jsonl"), false);
    const auto paused = play(testing_support::TempPath("paused.jsonl"), true);

    std::vector<nlohmann::json> rest;
    int pauses = 0;
    int resumes = 0;
    int pausedAt = -1;
    for (nlohmann::json e : paused) {
        const std::string name = e["event"];
        if (name == "pause") {
            ++pauses;
            pausedAt = e["frame"].get<int>();
            continue;
        }
        if (name == "resume") {
            ++resumes;
            EXPECT_EQ(e["frame"].get<int>(), pausedAt + kPausedFrames);
            continue;
        }
        // What comes after the pause comes that many frames later, at the same game time.
        if (pausedAt >= 0 && e["frame"].get<int>() > pausedAt)
            e["frame"] = e["frame"].get<int>() - kPausedFrames;
        rest.push_back(e);
    }
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
    // The match was still going: things happened after the pause point.
    ASSERT_GT(std::count_if(plain.begin(), plain.end(),
                            [&](const nlohmann::json& e) { return e["frame"] > pausedAt + 30; }),
              5);
    ASSERT_EQ(rest.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(rest[i], plain[i]) << "event " << i;
}

}  // namespace
}  // namespace ui
