// The game's sound: which effect for which moment, the music for each screen, and the player's
// levels. Owns the mixer and the synthesised sounds; opens no device (the app hands the mixer to
// the platform's audio device in a windowed run, a test to SDL's disk driver), so headless runs
// and tests that make none stay silent and touch no sound card.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/audio/mixer.h"
#include "services/audio/sfx.h"
#include "services/audio/sound_bank.h"

namespace services::audio {

class AudioSystem {
public:
    // Levels the player starts with: moderate, the music under the effects.
    static constexpr float kDefaultEffectsVolume = 0.7f;
    static constexpr float kDefaultMusicVolume = 0.5f;
    // Pick-ups taken in a quick run: no closer together than this (seconds of sound played), and
    // at most this many at once.
    static constexpr float kPickUpMinInterval = 0.05f;
    static constexpr int kPickUpVoices = 3;
    // A pick-up within this time of the last one climbs one step up the scale.
    static constexpr float kPickUpRunGap = 0.6f;

    // Synthesises every sound (a fraction of a second) and becomes Instance() until destroyed.
    explicit AudioSystem(int sampleRate = 44100);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The one the game plays through; null when the run has no sound.
    static AudioSystem* Instance();

    // Starts an effect now (nothing while effects are off).
    void Play(Sfx sfx);
    // The loop for a screen; Music::None fades the music out.
    void PlayMusic(Music music);
    Music music() const { return _music; }

    void SetEffects(bool on, float volume);
    void SetMusic(bool on, float volume);
    bool effectsOn() const { return _effectsOn; }
    bool musicOn() const { return _musicOn; }

    engine::audio::Mixer& mixer() { return _mixer; }
    const SoundBank& sounds() const { return _bank; }

    // Every effect started, with the mixer's frame at that moment and its pitch (for tests and
    // the debug overlay; the last 512).
    struct Played {
        Sfx sfx;
        int64_t frame;
        float pitch;
    };
    const std::vector<Played>& played() const { return _played; }

private:
    float PickUpPitch(float now);

    engine::audio::Mixer _mixer;
    SoundBank _bank;
    Music _music = Music::None;
    bool _effectsOn = true, _musicOn = true;
    float _lastPickUp = -1.0f;
    int _pickUpStep = 0;
    // Its own generator: the sound never changes what a seeded match does.
    std::minstd_rand _random{12345};
    std::vector<Played> _played;
};

}  // namespace services::audio
