/*
 * Reads and writes the player's choices through the settings store, keeping no copy of its own.
 * Readers check a value's stored type and range first and fall back to a default; volume writers
 * round to the panel's steps. Setters only store: a change reaches the engine, audio and vibration
 * when Apply runs.
 */
#include "app/game_settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/engine.h"
#include "engine/data/settings_store.h"
#include "services/audio/audio_system.h"
#include "services/vibration_utils.h"

namespace app {
namespace {

engine::SettingsStore& Store() {
    return engine::SettingsStore::Instance();
}

// Only an Int holding 0 or 1 counts as a flag; a stored 2 gives the default, not true.
bool ReadFlag(const char* key, bool defaultValue) {
    if (Store().GetType(key) != engine::SettingType::Int)
        return defaultValue;
    const int v = Store().GetInt(key);
    return v == 0 || v == 1 ? v == 1 : defaultValue;
}

// Volumes are kept on the panel's steps, so repeated taps never drift off them.
float OnStep(float volume) {
    // 0.84 is 8.4 steps, rounds to 8 and gives 0.8; 1.26 rounds to 13 steps and the clamp brings
    // it to 1.
    const float steps = std::round(volume / GameSettings::kVolumeStep);
    return std::clamp(steps * GameSettings::kVolumeStep, 0.0f, 1.0f);
}

// Checks the value but does not round it, so a stored 0.85 is returned as it is.
float ReadVolume(const char* key, float defaultValue) {
    if (Store().GetType(key) != engine::SettingType::Float)
        return defaultValue;
    const float v = Store().GetFloat(key);
    return std::isfinite(v) && v >= 0.0f && v <= 1.0f ? v : defaultValue;
}

// NaN would pass through both round and clamp, so a non-finite volume is stored as 0, infinity
// included.
void WriteVolume(const char* key, float volume) {
    Store().SetFloat(key, std::isfinite(volume) ? OnStep(volume) : 0.0f);
}

bool IsOffered(int fps) {
    return std::find(std::begin(GameSettings::kFrameRates), std::end(GameSettings::kFrameRates),
                     fps) != std::end(GameSettings::kFrameRates);
}

}  // namespace

bool GameSettings::SfxOn() {
    return ReadFlag(kSfxOnKey, true);
}
void GameSettings::SetSfxOn(bool on) {
    Store().SetInt(kSfxOnKey, on ? 1 : 0);
}
float GameSettings::SfxVolume() {
    return ReadVolume(kSfxVolumeKey, kDefaultSfxVolume);
}
void GameSettings::SetSfxVolume(float volume) {
    WriteVolume(kSfxVolumeKey, volume);
}
bool GameSettings::MusicOn() {
    return ReadFlag(kMusicOnKey, true);
}
void GameSettings::SetMusicOn(bool on) {
    Store().SetInt(kMusicOnKey, on ? 1 : 0);
}
float GameSettings::MusicVolume() {
    return ReadVolume(kMusicVolumeKey, kDefaultMusicVolume);
}
void GameSettings::SetMusicVolume(float volume) {
    WriteVolume(kMusicVolumeKey, volume);
}
bool GameSettings::VibrationOn() {
    return ReadFlag(kVibrationOnKey, true);
}
void GameSettings::SetVibrationOn(bool on) {
    Store().SetInt(kVibrationOnKey, on ? 1 : 0);
}
int GameSettings::FrameRate() {
    if (Store().GetType(kFrameRateKey) != engine::SettingType::Int)
        return kFrameRates[0];
    const int fps = Store().GetInt(kFrameRateKey);
    return IsOffered(fps) ? fps : kFrameRates[0];
}
// A rate outside kFrameRates is ignored and the stored choice stays.
void GameSettings::SetFrameRate(int fps) {
    if (IsOffered(fps))
        Store().SetInt(kFrameRateKey, fps);
}
bool GameSettings::ColourBlind() {
    return ReadFlag(kColourBlindKey, false);
}
void GameSettings::SetColourBlind(bool on) {
    Store().SetInt(kColourBlindKey, on ? 1 : 0);
}

void GameSettings::Apply(engine::Engine& engine) {
    engine.SetTargetFrameRate(FrameRate());
    // Runs without sound have no AudioSystem, so the instance can be null; the frame rate and
    // vibration are still applied.
    if (services::audio::AudioSystem* audio = services::audio::AudioSystem::Instance()) {
        audio->SetEffects(SfxOn(), SfxVolume());
        audio->SetMusic(MusicOn(), MusicVolume());
    }
    services::VibrationUtils::SetEnabled(VibrationOn());
}

}  // namespace app
