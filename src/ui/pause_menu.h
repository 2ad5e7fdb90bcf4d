// The pause of a match: the pause action (Escape, P, the back button, a gamepad's Start), the HUD's
// pause button and the app going to the background stop game time (Engine::SetGamePaused) and show
// the pause panel: Resume, Restart, Settings, Home. Only play pauses: the home screen, the camera
// swing and the game-over screens have nothing to stop. One per scene.
#pragma once

#include "engine/core/component.h"
#include "engine/core/engine_system.h"

namespace engine {
class GameObject;
}

namespace ui {

class SettingsPanel;

class PauseMenu : public engine::Component {
public:
    struct EditorReferences {
        // The panel shown while paused.
        engine::GameObject* Panel = nullptr;
        // The HUD's pause button: shown only while the match can pause.
        engine::GameObject* PauseButton = nullptr;
        SettingsPanel* Settings = nullptr;
    };
    EditorReferences references;

    static PauseMenu* Instance() { return _instance; }
    // Off for headless runs: nobody there could resume.
    static inline bool allowed = true;

    void Awake() override;
    void OnDestroy() override;
    // Going to the background pauses at once, so the panel is up on return.
    void OnApplicationPause(bool paused) override;

    // Pauses when the match is in play; true when it is paused afterwards.
    bool Pause();
    void Resume();
    bool IsPaused() const;
    // Once a frame, paused or not (PauseInput): the pause action toggles, a pause owed since the
    // app went away is taken as play begins, and the pause button follows the match state.
    void PollFrame();

    void CALLBACK_BUTTON_PAUSE();
    void CALLBACK_BUTTON_RESUME();
    void CALLBACK_BUTTON_RESTART();
    void CALLBACK_BUTTON_SETTINGS();
    void CALLBACK_BUTTON_HOME();

private:
    static inline PauseMenu* _instance = nullptr;
    // Set by Restart: the fresh scene starts play without waiting for a tap.
    static inline bool _playOnLoad = false;
    bool _playAtStart = false;
    bool _away = false;
    int _frames = 0;  // frames polled in this scene

    bool CanPause() const;
    void ShowPanel(bool on);
    // Hides the panels and loads the scene afresh.
    void Leave();
};

// Runs the pause menu's PollFrame in phase 1 of every frame, which a paused frame still runs (a
// paused scene's Update does not). Add it after the input and interface systems.
class PauseInput : public engine::EngineSystem {
public:
    void PollInput() override;
};

}  // namespace ui
