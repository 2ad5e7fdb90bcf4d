// The real match scene, headless, at a fixed seed and frame time: what the player gets, minus the
// window. The settings store is memory-only and emptied for every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "contestants/character.h"
#include "contestants/character_hair.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
#include "scenes/game_setup.h"
#include "stepped_engine.h"
#include "ui/ui_manager.h"

namespace testing_support {

class GameFixture : public SteppedEngine {
protected:
    void SetUp() override {
        engine::SettingsStore::Instance().DeleteAll();
        Start();
    }
    void TearDown() override {
        _engine.reset();
        engine::SettingsStore::Instance().DeleteAll();
        engine::Input::Reset();
        engine::Screen::Reset();
    }

    // A fresh engine with the match loaded (the store keeps what earlier runs wrote).
    void Start(uint32_t seed = 12345) {
        _engine.reset();
        engine::Input::Reset();
        _engine = std::make_unique<engine::Engine>();
        engine::Random::InitState(seed);
        scenes::SetUpGame(*_engine);
        _engine->scenes().LoadSceneNow("main");
    }

    // A tap in the middle of the screen in the next frame.
    void Tap() {
        auto* input = _engine->GetSystem<engine::InputSystem>();
        input->script().Click(engine::Time::frameCount() + 1, {270, 480});
    }
    // Taps and waits for the camera swing to finish.
    void StartPlay() {
        Tap();
        StepSeconds(0.6f);
    }
    // Into play with the player alone: the rivals and their hair, the pick-ups and every overlay
    // of the interface hidden, for pictures of the player's own body and hair.
    void PlayAlone() {
        StepFrames(1);
        StartPlay();
        for (contestants::Character* c : spawner().Characters()) {
            if (c == &player())
                continue;
            c->GetCharacterHair()->references.Container->gameObject().SetActive(false);
            c->gameObject().SetActive(false);
        }
        for (const char* name :
             {"Collectables", "HUD", "OnscreenIndicatorCanvas", "OffscreenIndicatorCanvas"})
            scene().Find(name)->SetActive(false);
    }

    match::GameManager& gm() { return *match::GameManager::Instance(); }
    match::SpawnManager& spawner() { return *match::SpawnManager::Instance(); }
    ui::UIManager& uim() { return *ui::UIManager::Instance(); }
    contestants::Character& player() { return *gm().Player(); }
    engine::Scene& scene() { return _engine->activeScene(); }
};

}  // namespace testing_support
