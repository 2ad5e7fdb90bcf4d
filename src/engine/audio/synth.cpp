/*
 * Renders a list of notes into a mono clip. Each note runs its own oscillator or filtered noise,
 * is shaped by its envelope and is added to what is already there, so overlapping notes sum
 * without any limit. Peak and Rms measure the result.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Level at `t` seconds into the note. The release multiplies whatever level the earlier stages
// give, so a short note may be released during its attack or decay. With the default envelope and
// a 0.1 s note, t = 0.075 is on the sustain of 0.5 and halfway through the release, giving 0.25.
float EnvelopeAt(const Envelope& e, float t, float duration) {
    const float attack = std::max(0.002f, e.attack);
    const float release = std::clamp(e.release, 0.002f, duration);
    float level;
    if (t < attack)
        level = t / attack;
    else if (t < attack + e.decay)
        level = 1.0f + (e.sustain - 1.0f) * ((t - attack) / std::max(1e-6f, e.decay));
    else
        level = e.sustain;
    const float untilEnd = duration - t;
    if (untilEnd < release)
        level *= std::max(0.0f, untilEnd / release);
    return level;
}

struct Noise {
    // Must not be zero: the shifts would then yield zero for ever. Render swaps a zero seed for 1.
    uint32_t state;
    float Next() {
        // xorshift32: deterministic and cheap.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

}  // namespace

// Twelve notes double the frequency: 81 gives 880 Hz.
float MidiFrequency(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

SoundClip Render(const std::vector<Note>& notes, float seconds, int sampleRate, bool loop,
                 uint32_t seed) {
    SoundClip clip;
    clip.sampleRate = sampleRate;
    const size_t length = static_cast<size_t>(std::max(0.0f, seconds) * sampleRate);
    clip.samples.assign(length, 0.0f);
    if (length == 0)
        return clip;
    // One generator serves all notes in turn, so adding or reordering noise notes changes the
    // noise of those after them.
    Noise noise{seed ? seed : 1u};
    for (const Note& n : notes) {
        if (n.duration <= 0.0f || n.frequency <= 0.0f)
            continue;
        const size_t first = static_cast<size_t>(std::max(0.0f, n.start) * sampleRate);
        const size_t count = static_cast<size_t>(n.duration * sampleRate);
        // The rate of the exponential that reaches `endFrequency` at the note's end. From 440 to
        // 880 Hz, the halfway point is about 622 Hz, half an octave up.
        const double glide =
            n.endFrequency > 0.0f ? std::log(n.endFrequency / n.frequency) / n.duration : 0.0;
        // The low-pass coefficient of the noise, from its cut-off frequency.
        const float lp = 1.0f - std::exp(static_cast<float>(-kTwoPi * n.frequency / sampleRate));
        double phase = 0.0;
        float filtered = 0.0f;
        for (size_t k = 0; k < count; ++k) {
            size_t at = first + k;
            if (at >= length) {
                if (!loop)
                    break;
                at %= length;
            }
            const float t = static_cast<float>(k) / sampleRate;
            const double f = n.frequency * std::exp(glide * t);
            // Phase is summed in cycles from the current frequency, which keeps the wave
            // continuous during a glide. Dropping the whole cycles keeps it in 0..1, as the
            // triangle needs.
            phase += f / sampleRate;
            phase -= std::floor(phase);
            const double x = kTwoPi * phase;
            float v = 0.0f;
            switch (n.wave) {
                case Wave::Sine:
                    v = static_cast<float>(std::sin(x));
                    break;
                case Wave::Triangle:
                    // Runs from -1 at phase 0 up to 1 at 0.5 and back.
                    v = static_cast<float>(1.0 - 4.0 * std::fabs(phase - 0.5));
                    break;
                case Wave::SoftSquare:
                    v = static_cast<float>(
                        (std::sin(x) + std::sin(3.0 * x) / 3.0 + std::sin(5.0 * x) / 5.0) * 0.8);
                    break;
                case Wave::Noise:
                    filtered += lp * (noise.Next() - filtered);
                    v = filtered * 1.5f;
                    break;
            }
            clip.samples[at] += v * n.gain * EnvelopeAt(n.envelope, t, n.duration);
        }
    }
    return clip;
}

float Peak(const SoundClip& clip) {
    float peak = 0.0f;
    for (float s : clip.samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// The stride lets one channel of interleaved stereo be measured: pass 2, with `count` in frames.
// The sum is kept in double so that long runs don't lose small squares.
float Rms(const float* samples, size_t count, size_t stride) {
    if (count == 0 || stride == 0)
        return 0.0f;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i * stride]) * samples[i * stride];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
}

}  // namespace engine::audio
