/*
 * Switches the engine's game pause on and off, and keeps the panel and the pause button in step
 * with it. Buttons, the pause action and the app's background notice all end in Pause, Resume or
 * Leave, while PollFrame does the work that must wait for a later frame. The engine holds the
 * paused state itself; this class keeps only pending requests: a pause owed while away, and a
 * start of play owed after a restart.
 */
#include "ui/pause_menu.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "match/game_manager.h"
#include "services/event_log.h"
#include "ui/settings_panel.h"
#include "ui/ui_manager.h"

namespace ui {

using match::GameManager;

void PauseMenu::Awake() {
    _instance = this;
    // The static flag outlives the scene that set it; clearing it here makes one restart start
    // play only once.
    _playAtStart = _playOnLoad;
    _playOnLoad = false;
    ShowPanel(false);
    if (references.PauseButton)
        references.PauseButton->SetActive(false);
}

void PauseMenu::OnDestroy() {
    // A newer menu may already have registered itself, and its registration must survive this
    // one's destruction.
    if (_instance == this)
        _instance = nullptr;
}

void PauseMenu::OnApplicationPause(bool paused) {
    // Remembered because Pause refuses outside play; PollFrame tries again each frame until the
    // app is back.
    _away = paused;
    if (paused)
        Pause();
}

bool PauseMenu::CanPause() const {
    const GameManager* gm = GameManager::Instance();
    return allowed && gm && gm->State() == GameManager::STATES::GAME;
}

bool PauseMenu::IsPaused() const {
    return engine::Engine::Current().gamePaused();
}

bool PauseMenu::Pause() {
    // Tested before CanPause, so a repeated call reports success without logging a second pause.
    if (IsPaused())
        return true;
    if (!CanPause())
        return false;
    engine::Engine::Current().SetGamePaused(true);
    services::EventLog::Write("pause");
    ShowPanel(true);
    return true;
}

void PauseMenu::Resume() {
    if (references.Settings)
        references.Settings->Close();
    // Hidden before the paused check, so the panel goes away even when there is nothing to resume.
    ShowPanel(false);
    if (!IsPaused())
        return;
    engine::Engine::Current().SetGamePaused(false);
    services::EventLog::Write("resume");
}

void PauseMenu::PollFrame() {
    if (engine::Input::GetActionDown(engine::InputAction::Pause)) {
        if (references.Settings && references.Settings->IsOpen())
            references.Settings->Close();  // back out of the settings first
        else if (IsPaused())
            Resume();
        else
            Pause();
    }
    // After a restart the match starts as soon as the local player is ready, as a tap would.
    if (_playAtStart) {
        GameManager* gm = GameManager::Instance();
        UIManager* uim = UIManager::Instance();
        // A scene with no interface manager or no loading screen counts as ready.
        const bool ready =
            !uim || !uim->references.Loading || !uim->references.Loading->activeSelf();
        // The frame count holds the start back until at least the second poll in this scene.
        if (gm && ready && _frames > 0) {
            // Dropped even when the state is no longer HOME, so a stale request cannot start a
            // later match.
            _playAtStart = false;
            if (gm->State() == GameManager::STATES::HOME)
                gm->GameStart();
        }
    }
    ++_frames;
    if (_away && !IsPaused())
        Pause();
    if (references.PauseButton) {
        const bool show = CanPause() && !IsPaused();
        if (references.PauseButton->activeSelf() != show)
            references.PauseButton->SetActive(show);
    }
}

void PauseMenu::ShowPanel(bool on) {
    if (references.Panel && references.Panel->activeSelf() != on)
        references.Panel->SetActive(on);
}

void PauseMenu::CALLBACK_BUTTON_PAUSE() {
    Pause();
}

void PauseMenu::CALLBACK_BUTTON_RESUME() {
    Resume();
}

// Restart and Home leave the game paused until the fresh scene replaces this one, so not a frame
// of this match plays on.
void PauseMenu::CALLBACK_BUTTON_RESTART() {
    Leave();
    _playOnLoad = true;
}

void PauseMenu::CALLBACK_BUTTON_SETTINGS() {
    if (references.Settings)
        references.Settings->Open();
}

void PauseMenu::CALLBACK_BUTTON_HOME() {
    Leave();
}

void PauseMenu::Leave() {
    if (references.Settings)
        references.Settings->Close();
    ShowPanel(false);
    if (GameManager* gm = GameManager::Instance())
        gm->Reset();
}

void PauseInput::PollInput() {
    if (PauseMenu* menu = PauseMenu::Instance())
        menu->PollFrame();
}

}  // namespace ui
