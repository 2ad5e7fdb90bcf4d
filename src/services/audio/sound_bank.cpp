#include "services/audio/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/synth.h"

namespace services::audio {

namespace {

using engine::audio::Envelope;
using engine::audio::MidiFrequency;
using engine::audio::Note;
using engine::audio::SoundClip;
using engine::audio::Wave;

// Short and plucked: the usual shape of an effect.
constexpr Envelope kPluck{0.003f, 0.05f, 0.3f, 0.04f};
constexpr Envelope kBell{0.003f, 0.12f, 0.25f, 0.12f};
constexpr Envelope kTick{0.002f, 0.015f, 0.0f, 0.01f};

Note Tone(float start, float duration, float midi, float gain, Wave wave = Wave::Sine,
          Envelope envelope = kPluck) {
    Note n;
    n.start = start;
    n.duration = duration;
    n.frequency = MidiFrequency(midi);
    n.gain = gain;
    n.wave = wave;
    n.envelope = envelope;
    return n;
}

Note Glide(float start, float duration, float fromHz, float toHz, float gain, Wave wave,
           Envelope envelope) {
    Note n;
    n.start = start;
    n.duration = duration;
    n.frequency = fromHz;
    n.endFrequency = toHz;
    n.gain = gain;
    n.wave = wave;
    n.envelope = envelope;
    return n;
}

// A hiss or a snip: noise under a low-pass at `cutoffHz`.
Note Hiss(float start, float duration, float cutoffHz, float gain, Envelope envelope = kTick) {
    return Glide(start, duration, cutoffHz, 0.0f, gain, Wave::Noise, envelope);
}

// Scales a clip so that its loudest sample is `peak`: the effects sit at even levels whatever
// their recipe adds up to.
engine::audio::ClipRef Finish(SoundClip clip, float peak) {
    const float loudest = engine::audio::Peak(clip);
    if (loudest > 0.0f)
        for (float& s : clip.samples)
            s *= peak / loudest;
    return std::make_shared<const SoundClip>(std::move(clip));
}

engine::audio::ClipRef Effect(const std::vector<Note>& notes, float seconds, int rate, float peak,
                              uint32_t seed = 1) {
    return Finish(engine::audio::Render(notes, seconds, rate, false, seed), peak);
}

// A chord progression as a loop: a soft pad per bar, a bass line and an arpeggio, all on the
// chords' own notes, so that nothing clashes however long it plays.
struct Chord {
    float bass;
    std::array<float, 3> tones;
};

engine::audio::ClipRef HomeLoop(int rate) {
    // Slow and airy, 84 beats a minute: C, Am, F, G.
    const float beat = 60.0f / 84.0f;
    const std::array<Chord, 4> chords{
        {{48, {64, 67, 72}}, {45, {64, 69, 72}}, {41, {65, 69, 72}}, {43, {62, 67, 71}}}};
    std::vector<Note> notes;
    const Envelope pad{0.35f, 0.4f, 0.7f, 0.6f};
    const Envelope pluck{0.006f, 0.25f, 0.15f, 0.3f};
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& c = chords[bar];
        const float t0 = static_cast<float>(bar) * 4.0f * beat;
        for (float tone : c.tones)
            notes.push_back(Tone(t0, 4.3f * beat, tone - 12.0f, 0.05f, Wave::Sine, pad));
        notes.push_back(Tone(t0, 1.8f * beat, c.bass, 0.16f, Wave::Sine, pad));
        notes.push_back(Tone(t0 + 2.0f * beat, 1.8f * beat, c.bass, 0.12f, Wave::Sine, pad));
        // An arpeggio in eighths, up and back down.
        const std::array<int, 8> order{0, 1, 2, 1, 0, 1, 2, 1};
        for (int i = 0; i < 8; ++i) {
            const float midi = c.tones[static_cast<size_t>(order[static_cast<size_t>(i)])] +
                               (i == 2 || i == 6 ? 12.0f : 0.0f);
            notes.push_back(
                Tone(t0 + i * 0.5f * beat, 0.9f * beat, midi, 0.07f, Wave::Triangle, pluck));
        }
    }
    return Finish(engine::audio::Render(notes, 16.0f * beat, rate, true), 0.55f);
}

engine::audio::ClipRef MatchLoop(int rate) {
    // Livelier, 112 beats a minute: Am, F, C, G with a pulsing bass, a soft kick on the beats
    // and a shaker on the off-beats.
    const float beat = 60.0f / 112.0f;
    const std::array<Chord, 4> chords{
        {{45, {69, 72, 76}}, {41, {69, 72, 77}}, {48, {67, 72, 76}}, {43, {67, 71, 74}}}};
    std::vector<Note> notes;
    const Envelope bass{0.005f, 0.12f, 0.4f, 0.08f};
    const Envelope pluck{0.004f, 0.1f, 0.1f, 0.1f};
    const Envelope kick{0.002f, 0.08f, 0.2f, 0.06f};
    const Envelope pad{0.2f, 0.3f, 0.6f, 0.4f};
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& c = chords[bar];
        const float t0 = static_cast<float>(bar) * 4.0f * beat;
        for (float tone : c.tones)
            notes.push_back(Tone(t0, 4.2f * beat, tone - 12.0f, 0.025f, Wave::Sine, pad));
        for (int e = 0; e < 8; ++e) {
            const float t = t0 + e * 0.5f * beat;
            // Root, root, octave, root...: a running bass.
            const float midi = c.bass + (e % 4 == 2 ? 12.0f : 0.0f);
            notes.push_back(Tone(t, 0.45f * beat, midi, 0.16f, Wave::Triangle, bass));
            if (e % 2 == 0)
                notes.push_back(Glide(t, 0.18f, 110.0f, 45.0f, 0.22f, Wave::Sine, kick));
            else
                notes.push_back(Hiss(t, 0.06f, 7000.0f, 0.05f));
            const std::array<int, 8> order{0, 1, 2, 1, 2, 0, 1, 2};
            const float arp = c.tones[static_cast<size_t>(order[static_cast<size_t>(e)])];
            notes.push_back(
                Tone(t + 0.25f * beat, 0.4f * beat, arp, 0.05f, Wave::SoftSquare, pluck));
        }
    }
    return Finish(engine::audio::Render(notes, 16.0f * beat, rate, true, 7), 0.55f);
}

}  // namespace

SoundBank SynthesiseSounds(int rate) {
    SoundBank bank;
    auto set = [&bank](Sfx sfx, engine::audio::ClipRef clip) {
        bank.effects[static_cast<size_t>(sfx)] = std::move(clip);
    };
    // A bright two-note blip; the player's run of pick-ups climbs a scale from it.
    set(Sfx::PickUp, Effect({Tone(0.0f, 0.07f, 84, 0.5f), Tone(0.0f, 0.07f, 96, 0.12f),
                             Tone(0.035f, 0.09f, 91, 0.45f, Wave::Triangle)},
                            0.13f, rate, 0.45f));
    // A metallic shimmer over a quick rising arpeggio: the blades are out.
    set(Sfx::ScissorsStart, Effect({Tone(0.00f, 0.09f, 72, 0.4f, Wave::Triangle),
                                    Tone(0.05f, 0.09f, 76, 0.4f, Wave::Triangle),
                                    Tone(0.10f, 0.09f, 79, 0.4f, Wave::Triangle),
                                    Tone(0.15f, 0.25f, 84, 0.45f, Wave::Triangle, kBell),
                                    Glide(0.0f, 0.35f, 2637.0f, 2700.0f, 0.08f, Wave::Sine, kBell),
                                    Glide(0.0f, 0.35f, 3951.0f, 4000.0f, 0.05f, Wave::Sine, kBell),
                                    Hiss(0.0f, 0.25f, 6000.0f, 0.12f, {0.005f, 0.1f, 0.1f, 0.1f})},
                                   0.42f, rate, 0.5f, 3));
    // A soft tick per blink of the warning.
    set(Sfx::ScissorsWarning, Effect({Tone(0.0f, 0.06f, 88, 0.5f, Wave::Sine, kTick),
                                      Tone(0.0f, 0.06f, 100, 0.15f, Wave::Sine, kTick)},
                                     0.07f, rate, 0.35f));
    // The arpeggio falling back: the power is over.
    set(Sfx::ScissorsEnd, Effect({Tone(0.00f, 0.09f, 79, 0.4f, Wave::Triangle),
                                  Tone(0.07f, 0.09f, 76, 0.4f, Wave::Triangle),
                                  Tone(0.14f, 0.2f, 72, 0.4f, Wave::Triangle, kBell)},
                                 0.36f, rate, 0.42f));
    // Snip-snip and a bright answer: the player's blades got someone.
    set(Sfx::CutMade,
        Effect({Hiss(0.0f, 0.035f, 5000.0f, 0.5f),
                Glide(0.0f, 0.03f, 3000.0f, 1800.0f, 0.2f, Wave::Sine, kTick),
                Hiss(0.08f, 0.035f, 5000.0f, 0.5f),
                Glide(0.08f, 0.03f, 3000.0f, 1800.0f, 0.2f, Wave::Sine, kTick),
                Tone(0.13f, 0.1f, 86, 0.35f), Tone(0.18f, 0.16f, 91, 0.35f, Wave::Sine, kBell)},
               0.36f, rate, 0.5f, 5));
    // A falling, hollow "oh no": the player's hair was cut.
    set(Sfx::CutReceived, Effect({Hiss(0.0f, 0.035f, 4000.0f, 0.35f),
                                  Glide(0.02f, 0.3f, 392.0f, 196.0f, 0.45f, Wave::Triangle,
                                        {0.005f, 0.1f, 0.6f, 0.12f})},
                                 0.34f, rate, 0.5f, 9));
    // A pop and a small chime: a rival is out.
    set(Sfx::RivalOut, Effect({Glide(0.0f, 0.08f, 523.0f, 1046.0f, 0.45f, Wave::Sine, kPluck),
                               Tone(0.06f, 0.22f, 84, 0.3f, Wave::Sine, kBell),
                               Tone(0.06f, 0.22f, 88, 0.25f, Wave::Sine, kBell)},
                              0.3f, rate, 0.5f));
    // A long slide down with a soft thud: the player fell.
    set(Sfx::PlayerDeath,
        Effect(
            {Hiss(0.0f, 0.12f, 300.0f, 0.6f, {0.003f, 0.05f, 0.3f, 0.05f}),
             Glide(0.0f, 0.7f, 440.0f, 110.0f, 0.45f, Wave::Triangle, {0.005f, 0.2f, 0.6f, 0.25f}),
             Glide(0.05f, 0.6f, 220.0f, 55.0f, 0.2f, Wave::SoftSquare, {0.01f, 0.2f, 0.5f, 0.25f})},
            0.72f, rate, 0.55f, 11));
    // A little fanfare ending on a held major chord.
    set(Sfx::Victory,
        Effect({Tone(0.00f, 0.13f, 72, 0.4f, Wave::Triangle),
                Tone(0.12f, 0.13f, 76, 0.4f, Wave::Triangle),
                Tone(0.24f, 0.13f, 79, 0.4f, Wave::Triangle),
                Tone(0.36f, 0.8f, 84, 0.4f, Wave::Triangle, {0.005f, 0.2f, 0.6f, 0.35f}),
                Tone(0.36f, 0.8f, 76, 0.2f, Wave::Sine, {0.02f, 0.2f, 0.6f, 0.35f}),
                Tone(0.36f, 0.8f, 79, 0.2f, Wave::Sine, {0.02f, 0.2f, 0.6f, 0.35f})},
               1.2f, rate, 0.55f));
    // Four falling notes, gently: the match is over.
    set(Sfx::GameOver,
        Effect({Tone(0.00f, 0.22f, 76, 0.4f, Wave::Triangle, kBell),
                Tone(0.22f, 0.22f, 72, 0.4f, Wave::Triangle, kBell),
                Tone(0.44f, 0.22f, 69, 0.4f, Wave::Triangle, kBell),
                Tone(0.66f, 0.7f, 64, 0.4f, Wave::Triangle, {0.005f, 0.2f, 0.5f, 0.35f}),
                Tone(0.66f, 0.7f, 57, 0.2f, Wave::Sine, {0.02f, 0.2f, 0.5f, 0.35f})},
               1.4f, rate, 0.5f));
    set(Sfx::ButtonClick, Effect({Tone(0.0f, 0.03f, 86, 0.5f, Wave::Sine, kTick),
                                  Tone(0.0f, 0.03f, 98, 0.2f, Wave::Sine, kTick)},
                                 0.035f, rate, 0.3f));
    bank.homeMusic = HomeLoop(rate);
    bank.matchMusic = MatchLoop(rate);
    return bank;
}

const char* ToString(Sfx sfx) {
    switch (sfx) {
        case Sfx::PickUp:
            return "PickUp";
        case Sfx::ScissorsStart:
            return "ScissorsStart";
        case Sfx::ScissorsWarning:
            return "ScissorsWarning";
        case Sfx::ScissorsEnd:
            return "ScissorsEnd";
        case Sfx::CutMade:
            return "CutMade";
        case Sfx::CutReceived:
            return "CutReceived";
        case Sfx::RivalOut:
            return "RivalOut";
        case Sfx::PlayerDeath:
            return "PlayerDeath";
        case Sfx::Victory:
            return "Victory";
        case Sfx::GameOver:
            return "GameOver";
        case Sfx::ButtonClick:
            return "ButtonClick";
        case Sfx::Count:
            break;
    }
    return "Unknown";
}

}  // namespace services::audio
