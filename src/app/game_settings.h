// The player's choices from the settings panel: each is written to the settings store the moment
// it is made and read back from it, so a restart keeps them. A stored value of the wrong type or
// out of range reads as its default. The difficulty has its own key and functions
// (match/bot_profiles.h).
#pragma once

namespace engine {
class Engine;
}

namespace app {

class GameSettings {
public:
    static constexpr const char* kSfxOnKey = "sfx_on";
    static constexpr const char* kSfxVolumeKey = "sfx_volume";
    static constexpr const char* kMusicOnKey = "music_on";
    static constexpr const char* kMusicVolumeKey = "music_volume";
    static constexpr const char* kVibrationOnKey = "vibration_on";
    static constexpr const char* kFrameRateKey = "frame_rate";
    static constexpr const char* kColourBlindKey = "colour_blind";

    static constexpr float kDefaultSfxVolume = 0.8f;
    static constexpr float kDefaultMusicVolume = 0.6f;
    // The frame rates offered; the first is the default the app frame asks for.
    static constexpr int kFrameRates[] = {30, 60};
    // The panel moves a volume by this much a tap.
    static constexpr float kVolumeStep = 0.1f;

    static bool SfxOn();
    static void SetSfxOn(bool on);
    // 0..1.
    static float SfxVolume();
    static void SetSfxVolume(float volume);
    static bool MusicOn();
    static void SetMusicOn(bool on);
    static float MusicVolume();
    static void SetMusicVolume(float volume);
    static bool VibrationOn();
    static void SetVibrationOn(bool on);
    // One of kFrameRates.
    static int FrameRate();
    static void SetFrameRate(int fps);
    // The looks wear the palette told apart under the common colour-vision deficiencies.
    static bool ColourBlind();
    static void SetColourBlind(bool on);

    // Hands the stored choices to what plays them: the engine's frame rate (and, where they
    // exist, the sound and vibration backends).
    static void Apply(engine::Engine& engine);
};

}  // namespace app
