// A small arena for the rules: the match controller and the spawner with the game's own templates
// and a tuning record the test may change first, but no screens. Characters can be placed by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "contestants/character.h"
#include "contestants/character_hair.h"
#include "contestants/hair.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_system.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
#include "scenes/arena_scene.h"
#include "scenes/prefabs.h"
#include "stepped_engine.h"

namespace testing_support {

class ArenaFixture : public SteppedEngine {
protected:
    void SetUp() override {
        engine::SettingsStore::Instance().DeleteAll();
        constants.PlayerCount = 2;
        constants.HairDownDir = {0, -1, 0};
        constants.CollectableInitCount = 0;
        constants.CollectableMaxCount = 0;
    }
    void TearDown() override {
        _engine.reset();
        engine::Input::Reset();
        engine::SettingsStore::Instance().DeleteAll();
    }

    // Builds the arena with `constants` and runs its first frame (the hair exists after it).
    void Build(uint32_t seed = 5) {
        _engine.reset();
        engine::Input::Reset();
        _engine = std::make_unique<engine::Engine>();
        engine::Random::InitState(seed);
        scenes::SetUpArena(*_engine, constants);
        _engine->scenes().LoadSceneNow(0);
        StepFrames(1);
    }

    match::GameManager& gm() { return *match::GameManager::Instance(); }
    match::SpawnManager& spawner() { return *match::SpawnManager::Instance(); }
    engine::Scene& scene() { return _engine->activeScene(); }
    contestants::Character& character(int i) {
        return *spawner().Characters().at(static_cast<size_t>(i));
    }
    contestants::CharacterHair& hair(int i) { return *character(i).GetCharacterHair(); }
    const std::vector<contestants::Hair*>& strand(int i, int k = 0) {
        return hair(i).hairList().at(static_cast<size_t>(k));
    }
    // Enters play without the camera swing.
    void Play() { gm().GameStartCB(); }
    // Puts a character's body at `p` (the physics takes the new place in its next step).
    void Place(contestants::Character& c, const engine::Vector3& p) {
        c.transform().SetPosition(p);
        if (c.Rigid())
            c.Rigid()->SetVelocity(engine::Vector3(0.0f));
    }
    int Count(const char* tag) {
        return static_cast<int>(scene().FindGameObjectsWithTag(tag).size());
    }

    match::Constants constants;
};

}  // namespace testing_support
