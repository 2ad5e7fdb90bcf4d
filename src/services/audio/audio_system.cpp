#include "services/audio/audio_system.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace services::audio {

namespace {

AudioSystem* gInstance = nullptr;

// What the volumes of the settings (0..1) scale: effects and music at full volume leave room
// for each other under the mixer's limiter.
constexpr float kEffectsLevel = 0.8f;
constexpr float kMusicLevel = 0.35f;

constexpr int kPickUpGroup = 1;
constexpr size_t kPlayedKept = 512;

// A run of pick-ups climbs a major pentatonic scale, two octaves at most.
constexpr std::array<int, 8> kPickUpSteps{0, 2, 4, 7, 9, 12, 14, 16};

float Level(bool on, float volume) {
    return on && std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

AudioSystem::AudioSystem(int sampleRate) : _mixer(sampleRate), _bank(SynthesiseSounds(sampleRate)) {
    SetEffects(true, kDefaultEffectsVolume);
    SetMusic(true, kDefaultMusicVolume);
    gInstance = this;
}

AudioSystem::~AudioSystem() {
    if (gInstance == this)
        gInstance = nullptr;
}

AudioSystem* AudioSystem::Instance() {
    return gInstance;
}

float AudioSystem::PickUpPitch(float now) {
    const bool inRun = _lastPickUp >= 0.0f && now - _lastPickUp < kPickUpRunGap;
    _pickUpStep = inRun ? std::min(_pickUpStep + 1, static_cast<int>(kPickUpSteps.size()) - 1) : 0;
    // A few cents either way, so that even the top of a long run is not one tone repeated.
    std::uniform_real_distribution<float> cents(-12.0f, 12.0f);
    const float semitones = static_cast<float>(kPickUpSteps[static_cast<size_t>(_pickUpStep)]) +
                            cents(_random) / 100.0f;
    return std::pow(2.0f, semitones / 12.0f);
}

void AudioSystem::Play(Sfx sfx) {
    if (!_effectsOn || sfx == Sfx::Count)
        return;
    engine::audio::Mixer::PlayOptions o;
    if (sfx == Sfx::PickUp) {
        // The sound's own clock: the limits hold in what is heard, whatever the frame rate.
        const float now =
            static_cast<float>(static_cast<double>(_mixer.renderedFrames()) / _mixer.sampleRate());
        // Too close to the last one: the ear hears one anyway, and a burst would buzz.
        if (_lastPickUp >= 0.0f && now - _lastPickUp < kPickUpMinInterval)
            return;
        o.pitch = PickUpPitch(now);
        _lastPickUp = now;
        o.group = kPickUpGroup;
        o.maxInGroup = kPickUpVoices;
        // Higher steps are a touch softer: the run stays in the background.
        o.gain = 1.0f - 0.03f * static_cast<float>(_pickUpStep);
    }
    if (!_mixer.Play(_bank[sfx], o))
        return;
    if (_played.size() >= kPlayedKept)
        _played.erase(_played.begin());
    _played.push_back({sfx, _mixer.renderedFrames(), o.pitch});
}

void AudioSystem::PlayMusic(Music music) {
    _music = music;
    switch (music) {
        case Music::None:
            _mixer.SetMusic(nullptr);
            break;
        case Music::Home:
            _mixer.SetMusic(_bank.homeMusic);
            break;
        case Music::Match:
            _mixer.SetMusic(_bank.matchMusic);
            break;
    }
}

void AudioSystem::SetEffects(bool on, float volume) {
    _effectsOn = on;
    _mixer.SetEffectsGain(Level(on, volume) * kEffectsLevel);
}

void AudioSystem::SetMusic(bool on, float volume) {
    _musicOn = on;
    _mixer.SetMusicGain(Level(on, volume) * kMusicLevel);
}

}  // namespace services::audio
