/*
 * Turns the local player's input into calls on the match and the character. Each update first
 * handles the start from the home state, then, only while the match is in its game state, the
 * testing keys and the steering. With autopilot on, the match starts without input and the axes
 * are not read.
 */
#include "contestants/player_controller.h"

#include "contestants/character.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "match/game_manager.h"

namespace contestants {

using match::GameManager;

void PlayerController::Awake() {
    _character = GetComponent<Character>();
}

bool PlayerController::TapIsOnAButton() const {
    // A tap on a home-screen button (the difficulty) is that button's, not the start.
    const engine::Vector3 at = engine::Input::mousePosition();
    // Only the front hit counts: a button covered by something else does not hold the tap back.
    const auto hits = engine::EventSystem::RaycastAll(gameObject().scene(), {at.x, at.y});
    return !hits.empty() && hits.front().gameObject &&
           hits.front().gameObject->GetComponentInParent<engine::Button>();
}

void PlayerController::Update() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !_character)
        return;
    // A tap, Return or a controller's A starts the match.
    if (gm->State() == GameManager::STATES::HOME &&
        ((engine::Input::GetMouseButtonDown(0) && !TapIsOnAButton()) ||
         engine::Input::GetActionDown(engine::InputAction::Submit) || (autopilot && !_started))) {
        // Limits autopilot to one start by itself; taps and Submit still work on a later return to
        // the home state.
        _started = true;
        gm->GameStart();
    }
    // The state is read afresh, so a start that has already switched it lets this same frame
    // steer.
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
