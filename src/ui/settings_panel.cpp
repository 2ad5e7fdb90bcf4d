/*
 * Shows the stored settings as text lines and changes them from button callbacks. A callback
 * writes its choice to the store, then Applied hands the settings to the engine and rewrites all
 * the lines, so the labels are read back from the store rather than tracked here. Colour-safe hair
 * and difficulty also need a new scene: on the home screen RebuildIfAtHome resets the match, and a
 * static flag tells the next panel's Awake to open itself again in Start.
 */
#include "ui/settings_panel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "app/game_settings.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "match/bot_profiles.h"
#include "match/game_manager.h"

namespace ui {

using app::GameSettings;
using match::GameManager;

namespace {

void Write(engine::Text* text, const std::string& line) {
    if (text)
        text->SetText(line);
}

// Rounds to the nearest whole percent instead of cutting off: 0.296 shows as 30%, not 29%.
std::string Percent(float volume) {
    return fmt::format("{}%", static_cast<int>(std::lround(volume * 100.0f)));
}

}  // namespace

void SettingsPanel::Awake() {
    // Kept for the life of the scene, so Refresh can tell a newly chosen difficulty from the one
    // in play.
    _sceneDifficulty = match::CurrentDifficulty();
    // The static flag outlives the old panel. It is copied and cleared at once, so one rebuild
    // opens the panel once and a later scene starts with it closed.
    _openAtStart = _reopen;
    _reopen = false;
    if (references.Panel)
        references.Panel->SetActive(false);
}

void SettingsPanel::Start() {
    GameSettings::Apply(engine::Engine::Current());
    Refresh();
    if (_openAtStart)
        Open();
}

void SettingsPanel::Open() {
    Refresh();
    if (references.Panel)
        references.Panel->SetActive(true);
    Fit();
}

void SettingsPanel::Fit() {
    if (!references.Panel || !references.Card)
        return;
    const engine::Rect room = engine::RectTransformOf(*references.Panel).rect();
    // The tighter side decides and 1 is the upper limit, so the card is never enlarged. A room of
    // 900 x 1760 gives min(1, 0.9, 1) = 0.9. A room with no width or height gives 0, and the card
    // then keeps its scale.
    const float scale = std::min({1.0f, room.width / kCardWidth, room.height / kCardHeight});
    if (scale > 0.0f)
        references.Card->SetLocalScale({scale, scale, 1.0f});
}

void SettingsPanel::Close() {
    if (references.Panel)
        references.Panel->SetActive(false);
}

bool SettingsPanel::IsOpen() const {
    return references.Panel && references.Panel->activeSelf();
}

void SettingsPanel::Refresh() {
    Write(references.SfxLabel, "Sound effects: " + OnOff(GameSettings::SfxOn()));
    Write(references.SfxVolumeLabel, "Effects " + Percent(GameSettings::SfxVolume()));
    Write(references.MusicLabel, "Music: " + OnOff(GameSettings::MusicOn()));
    Write(references.MusicVolumeLabel, "Music " + Percent(GameSettings::MusicVolume()));
    Write(references.VibrationLabel, "Vibration: " + OnOff(GameSettings::VibrationOn()));
    Write(references.FrameRateLabel, fmt::format("Frame rate: {}", GameSettings::FrameRate()));
    // The note depends on the difference from the scene's own palette, so switching back to that
    // palette removes it again.
    const bool safe = GameSettings::ColourBlind();
    Write(references.ColourBlindLabel,
          "Colour-safe hair: " + OnOff(safe) + (safe != sceneColourBlind ? " (next match)" : ""));
    const std::string difficulty = match::CurrentDifficulty();
    Write(references.DifficultyLabel,
          "Difficulty: " + difficulty + (difficulty != _sceneDifficulty ? " (next match)" : ""));
}

void SettingsPanel::Applied() {
    GameSettings::Apply(engine::Engine::Current());
    Refresh();
}

void SettingsPanel::RebuildIfAtHome() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->State() != GameManager::STATES::HOME)
        return;
    // Set before Reset, so the flag is already there when the next scene's panel reads it in
    // Awake.
    _reopen = true;
    gm->Reset();
}

void SettingsPanel::CALLBACK_BUTTON_SFX() {
    GameSettings::SetSfxOn(!GameSettings::SfxOn());
    Applied();
}
void SettingsPanel::CALLBACK_BUTTON_SFX_VOLUME_DOWN() {
    GameSettings::SetSfxVolume(GameSettings::SfxVolume() - GameSettings::kVolumeStep);
    Applied();
}
void SettingsPanel::CALLBACK_BUTTON_SFX_VOLUME_UP() {
    GameSettings::SetSfxVolume(GameSettings::SfxVolume() + GameSettings::kVolumeStep);
    Applied();
}
void SettingsPanel::CALLBACK_BUTTON_MUSIC() {
    GameSettings::SetMusicOn(!GameSettings::MusicOn());
    Applied();
}
void SettingsPanel::CALLBACK_BUTTON_MUSIC_VOLUME_DOWN() {
    GameSettings::SetMusicVolume(GameSettings::MusicVolume() - GameSettings::kVolumeStep);
    Applied();
}
void SettingsPanel::CALLBACK_BUTTON_MUSIC_VOLUME_UP() {
    GameSettings::SetMusicVolume(GameSettings::MusicVolume() + GameSettings::kVolumeStep);
    Applied();
}
void SettingsPanel::CALLBACK_BUTTON_VIBRATION() {
    GameSettings::SetVibrationOn(!GameSettings::VibrationOn());
    Applied();
}
void SettingsPanel::CALLBACK_BUTTON_FRAME_RATE() {
    const auto& rates = GameSettings::kFrameRates;
    const auto at = std::find(std::begin(rates), std::end(rates), GameSettings::FrameRate());
    // Steps to the next listed rate and wraps from the last to the first. A stored rate that is
    // not in the list also goes to the first; testing for the end first keeps at + 1 within the
    // array.
    const auto next =
        at == std::end(rates) || at + 1 == std::end(rates) ? std::begin(rates) : at + 1;
    GameSettings::SetFrameRate(*next);
    Applied();
}
void SettingsPanel::CALLBACK_BUTTON_COLOUR_BLIND() {
    GameSettings::SetColourBlind(!GameSettings::ColourBlind());
    Applied();
    RebuildIfAtHome();
}
void SettingsPanel::CALLBACK_BUTTON_DIFFICULTY() {
    match::ChooseNextDifficulty();
    Applied();
    RebuildIfAtHome();
}
void SettingsPanel::CALLBACK_BUTTON_BACK() {
    Close();
}

}  // namespace ui
