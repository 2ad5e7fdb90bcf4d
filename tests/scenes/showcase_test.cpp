/*
 * Runs the "showcase" scene headlessly for a few seconds, then checks that each skin colour is
 * worn, no character has died and character-hair contacts are ignored, and that this ignore rule
 * ends with the engine.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "contestants/character.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/physics/physics.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
#include "scenes/game_setup.h"

namespace scenes {
namespace {

TEST(ShowcaseTest, EveryLookPlaysAtOnceAndNobodyDiesThenContactsReturn) {
    // Settings and input are reached through statics, so values left by an earlier test in the
    // process would carry into this one.
    engine::SettingsStore::Instance().DeleteAll();
    engine::Input::Reset();
    auto eng = std::make_unique<engine::Engine>();
    SetUpGame(*eng);
    eng->scenes().LoadSceneNow("showcase");
    // 150 steps of 1/30 s give 5 seconds of play.
    for (int i = 0; i < 150; ++i)
        eng->Frame(1.0f / 30.0f);
    auto* spawner = match::SpawnManager::Instance();
    ASSERT_NE(spawner, nullptr);
    const auto& looks = spawner->references.Skins.SkinColors;
    std::set<std::tuple<float, float, float>> worn;
    for (const contestants::Character* c : spawner->Characters()) {
        EXPECT_FALSE(c->Died()) << c->PlayerID();
        const engine::Color k = c->SkinData().Color;
        worn.insert({k.r, k.g, k.b});
    }
    // The set merges equal colours: two characters in the same colour count once, and two looks
    // sharing one colour would make this fail.
    EXPECT_EQ(worn.size(), looks.size());
    EXPECT_EQ(match::GameManager::Instance()->State(), match::GameManager::STATES::GAME);
    const int character = engine::LayerMask::NameToLayer("Character");
    const int hair = engine::LayerMask::NameToLayer("Hair");
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(character, hair));
    // The collision rule is read through a static call, so it can be checked after the engine is
    // destroyed; left on, it would reach later tests.
    eng.reset();
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(character, hair));
    engine::SettingsStore::Instance().DeleteAll();
    engine::Screen::Reset();
}

}  // namespace
}  // namespace scenes
