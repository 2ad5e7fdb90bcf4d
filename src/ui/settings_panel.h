// The settings panel, from the home screen and from the pause panel: sound effects and music (on,
// volume), vibration, frame rate, colour-safe hair and the difficulty. Every tap stores its choice
// at once (app/game_settings.h) and the frame rate applies live. One per scene.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace ui {

class SettingsPanel : public engine::Component {
public:
    struct EditorReferences {
        engine::GameObject* Panel = nullptr;
        // The card holding the rows, kCardWidth x kCardHeight, centred on the panel.
        engine::RectTransform* Card = nullptr;
        engine::Text* SfxLabel = nullptr;
        engine::Text* SfxVolumeLabel = nullptr;
        engine::Text* MusicLabel = nullptr;
        engine::Text* MusicVolumeLabel = nullptr;
        engine::Text* VibrationLabel = nullptr;
        engine::Text* FrameRateLabel = nullptr;
        engine::Text* ColourBlindLabel = nullptr;
        engine::Text* DifficultyLabel = nullptr;
    };
    EditorReferences references;
    // Whether this scene's looks were built with the colour-safe palette (the scene sets it).
    bool sceneColourBlind = false;

    void Awake() override;
    // Hands the stored choices to the engine (after the match controller's own frame rate).
    void Start() override;

    void Open();
    void Close();
    bool IsOpen() const;
    // Rewrites every line from the stored choices.
    void Refresh();

    void CALLBACK_BUTTON_SFX();
    void CALLBACK_BUTTON_SFX_VOLUME_DOWN();
    void CALLBACK_BUTTON_SFX_VOLUME_UP();
    void CALLBACK_BUTTON_MUSIC();
    void CALLBACK_BUTTON_MUSIC_VOLUME_DOWN();
    void CALLBACK_BUTTON_MUSIC_VOLUME_UP();
    void CALLBACK_BUTTON_VIBRATION();
    void CALLBACK_BUTTON_FRAME_RATE();
    void CALLBACK_BUTTON_COLOUR_BLIND();
    void CALLBACK_BUTTON_DIFFICULTY();
    void CALLBACK_BUTTON_BACK();

    static constexpr float kCardWidth = 1000.0f;
    static constexpr float kCardHeight = 1760.0f;

    static std::string OnOff(bool on) { return on ? "On" : "Off"; }

private:
    // Set when a choice made on the home screen rebuilt the scene: the fresh one opens the panel
    // again, so the player stays where they were.
    static inline bool _reopen = false;
    bool _openAtStart = false;
    // The difficulty this scene's rivals were dealt.
    std::string _sceneDifficulty;
    void Applied();
    // Shrinks the card to fit the screen it is shown on.
    void Fit();
    // A choice that shapes the arena (looks, rivals): on the home screen the scene is set up
    // again at once; during a match it holds from the next one.
    void RebuildIfAtHome();
};

}  // namespace ui
