/*
 * Keeps three one-way flags for a game's progress; Start runs GameInit, whose first call clears
 * the started and ended flags, so GameStart and GameEnd belong after it.
 */
#include "match/game_manager_template.h"

namespace match {

void GameManagerTemplate::Awake() {
    _instance = this;
}

void GameManagerTemplate::Start() {
    GameInit();
}

void GameManagerTemplate::GameInit() {
    if (HasGameInit)
        return;
    HasGameInit = true;
    HasGameStarted = false;
    HasGameEnded = false;
}

void GameManagerTemplate::GameStart() {
    if (!HasGameStarted)
        HasGameStarted = true;
}

void GameManagerTemplate::GameEnd() {
    if (!HasGameEnded)
        HasGameEnded = true;
}

}  // namespace match
