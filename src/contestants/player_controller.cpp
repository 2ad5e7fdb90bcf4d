#include "contestants/player_controller.h"

#include "contestants/character.h"
#include "engine/input/input.h"
#include "match/game_manager.h"

namespace contestants {

using match::GameManager;

void PlayerController::Awake() {
    _character = GetComponent<Character>();
}

void PlayerController::Update() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !_character)
        return;
    if (gm->State() == GameManager::STATES::HOME &&
        (engine::Input::GetMouseButtonDown(0) || (autopilot && !_started))) {
        _started = true;
        gm->GameStart();
    }
    if (gm->State() != GameManager::STATES::GAME)
        return;

    using engine::Input;
    using engine::KeyCode;
    if (testKeys) {
        if (Input::GetKeyDown(KeyCode::LeftControl))
            _character->Die();
        if (Input::GetKeyDown(KeyCode::LeftShift))
            _character->AddScissors();
        if (Input::GetKeyDown(KeyCode::LeftCommand))
            gm->GameOver(true);
    }

    if (autopilot)
        return;  // the bot driver steers
    const float h = Input::GetAxis("Horizontal");
    const float v = Input::GetAxis("Vertical");
    _character->Translate({h, 0.0f, v});
}

}  // namespace contestants
