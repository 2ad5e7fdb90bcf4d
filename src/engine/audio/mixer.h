// Mixes the sounds being played into the output device's stereo float buffer: a fixed set of
// effect voices and one music loop (crossfaded when it changes). Knows no device: the platform
// layer pulls Render from its audio thread, tests call it directly. Every change of level is
// ramped and every stolen voice faded, so nothing the game does makes a click.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace engine::audio {

class Mixer {
public:
    explicit Mixer(int sampleRate = 44100, int maxVoices = 24);

    int sampleRate() const { return _sampleRate; }

    struct PlayOptions {
        float gain = 1.0f;
        // Playback rate: 2 is an octave up (and half as long).
        float pitch = 1.0f;
        // -1 left .. 1 right.
        float pan = 0.0f;
        // Voices of one group (0 for none) are limited together: past `maxInGroup`, the oldest
        // of the group fades out quickly to make room.
        int group = 0;
        int maxInGroup = 0;
    };
    // Starts an effect at the next rendered sample. With every voice busy the oldest one makes
    // way. False for an empty clip.
    bool Play(const ClipRef& clip, const PlayOptions& options);
    bool Play(const ClipRef& clip) { return Play(clip, PlayOptions{}); }

    // The music loop, made at the mixer's sample rate; null fades the music out. The same clip
    // again changes nothing.
    void SetMusic(const ClipRef& clip);
    // Levels of the two buses (0 silences; 1 is the clips' own level), reached over a few ms.
    void SetEffectsGain(float gain);
    void SetMusicGain(float gain);
    // Stops every sound at once (no fade): for tests and shutdown.
    void StopAll();

    // Writes `frames` stereo frames (interleaved left, right) into `out`. Thread-safe.
    void Render(float* out, int frames);

    // Stereo frames rendered since construction: the clock the output file or device runs on.
    int64_t renderedFrames() const { return _rendered.load(); }
    // Effect voices sounding (group 0: all of them).
    int playingVoices(int group = 0) const;

private:
    struct Voice {
        ClipRef clip;
        double position = 0.0;
        double step = 1.0;
        float left = 0.0f, right = 0.0f;
        int group = 0;
        uint64_t started = 0;
        // Frames of fade-out left; -1 while playing normally.
        int fadeLeft = -1;
    };
    struct Loop {
        ClipRef clip;
        size_t position = 0;
        float level = 0.0f, target = 0.0f;
    };
    void FadeOut(Voice& voice);

    const int _sampleRate;
    const int _fadeFrames;
    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    Loop _music[2];  // [0] is the current loop, [1] the one fading out
    // The buses rise from silence to their first levels.
    float _effectsGain = 0.0f, _effectsTarget = 1.0f;
    float _musicGain = 0.0f, _musicTarget = 1.0f;
    uint64_t _playCount = 0;
    std::atomic<int64_t> _rendered{0};
};

}  // namespace engine::audio
