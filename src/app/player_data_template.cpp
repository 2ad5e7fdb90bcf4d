/*
 * Backs a lazily created singleton record with the settings store. Instance makes the carrier
 * object and loads the record before returning it; after that the fields are worked on in memory
 * and go back through SaveData, which the pause and quit callbacks call.
 */
#include "app/player_data_template.h"

#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/data/settings_store.h"

namespace app {

PlayerDataTemplate& PlayerDataTemplate::Instance() {
    if (PlayerDataTemplate* live = _instance.get())
        return *live;
    // The check vanishes under NDEBUG, so callers must still ensure a running scene.
    assert(engine::Engine::HasCurrent() && engine::Engine::Current().scenes().hasActiveScene() &&
           "the player data needs a running scene");
    engine::GameObject& go = engine::Engine::Current().activeScene().CreateGameObject(kObjectName);
    PlayerDataTemplate& record = go.AddComponent<PlayerDataTemplate>();
    _instance = &record;
    engine::DontDestroyOnLoad(go);
    record.LoadData();
    return record;
}

void PlayerDataTemplate::LoadData() {
    const engine::SettingsStore& store = engine::SettingsStore::Instance();
    // Missing keys fall back to the same values the fields start with.
    Nickname = store.GetString(PLAYER_PREFS_NICKNAME, "Player");
    BestScore = store.GetInt(PLAYER_PREFS_BEST_SCORE, 0);
}

void PlayerDataTemplate::SaveData() {
    engine::SettingsStore& store = engine::SettingsStore::Instance();
    store.SetString(PLAYER_PREFS_NICKNAME, Nickname);
    store.SetInt(PLAYER_PREFS_BEST_SCORE, BestScore);
}

void PlayerDataTemplate::OnApplicationPause(bool paused) {
    if (paused)
        SaveData();
}

void PlayerDataTemplate::OnApplicationQuit() {
    SaveData();
}

}  // namespace app
