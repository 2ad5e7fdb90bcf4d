// The player's nickname and best score, kept in the settings store. Created on first use and
// kept across scene loads; saved when the application is paused or quits. Never touches the
// match's own "best_score" key.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace app {

class PlayerDataTemplate : public engine::Component {
public:
    static constexpr const char* PLAYER_PREFS_NICKNAME = "0";
    static constexpr const char* PLAYER_PREFS_BEST_SCORE = "1";
    // The name of the object that carries the record.
    static constexpr const char* kObjectName = "[PLAYER_DATA]";

    // The one record: made (and loaded) in the active scene the first time it is asked for.
    static PlayerDataTemplate& Instance();

    std::string Nickname = "Player";
    int BestScore = 0;

    void LoadData();
    // Writes both values; the store puts every write on disk itself, so no flush is asked for.
    void SaveData();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static inline engine::Ref<PlayerDataTemplate> _instance;
};

}  // namespace app
