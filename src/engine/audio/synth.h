// Building blocks for sounds made in code: notes with an envelope on a few waveforms, pitch
// glides, soft noise, rendered into a clip. A loop wraps its notes' tails round to its start, so
// it repeats without a seam. Every envelope starts and ends at zero: no clicks.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace engine::audio {

enum class Wave {
    Sine,
    Triangle,
    // A square with its first three odd partials only: hollow, not harsh.
    SoftSquare,
    // Noise through a one-pole low-pass at the note's frequency (a hiss, a snip, a shaker).
    Noise,
};

struct Envelope {
    float attack = 0.004f;  // seconds to full level
    float decay = 0.06f;    // seconds from full level down to `sustain`
    float sustain = 0.5f;   // level held until the release
    float release = 0.05f;  // seconds to silence at the end of the note
};

struct Note {
    float start = 0.0f;     // seconds into the clip
    float duration = 0.1f;  // seconds, the release included
    float frequency = 440.0f;
    // The pitch glides (exponentially) to this one over the note; 0 keeps it steady.
    float endFrequency = 0.0f;
    float gain = 0.5f;
    Wave wave = Wave::Sine;
    Envelope envelope;
};

// The frequency of a MIDI note number (69 is A4, 440 Hz).
float MidiFrequency(float note);

// Renders `notes` into a clip `seconds` long. With `loop`, sound past the end continues at the
// start. `seed` drives the noise, so a clip is the same on every run.
SoundClip Render(const std::vector<Note>& notes, float seconds, int sampleRate, bool loop = false,
                 uint32_t seed = 1);

// The loudest sample's magnitude; the root mean square of `count` samples `stride` apart.
float Peak(const SoundClip& clip);
float Rms(const float* samples, size_t count, size_t stride = 1);

}  // namespace engine::audio
