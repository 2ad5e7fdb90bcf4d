#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/synth.h"

namespace engine::audio {
namespace {

constexpr int kRate = 44100;

ClipRef Beep(float seconds = 0.2f, float hz = 880.0f) {
    Note n;
    n.duration = seconds;
    n.frequency = hz;
    n.gain = 0.5f;
    return std::make_shared<const SoundClip>(Render({n}, seconds, kRate));
}

std::vector<float> RenderFrames(Mixer& m, int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    m.Render(out.data(), frames);
    return out;
}

// The largest jump between neighbouring samples of one channel: a click shows as a jump far
// above what the loudest tone in the clips makes.
float LargestStep(const std::vector<float>& stereo) {
    float step = 0.0f;
    for (size_t i = 2; i < stereo.size(); i += 2)
        step = std::max(step, std::fabs(stereo[i] - stereo[i - 2]));
    return step;
}

TEST(SynthTest, NotesStartAndEndSilentAndLoopsJoinWithoutASeam) {
    for (Wave wave : {Wave::Sine, Wave::Triangle, Wave::SoftSquare, Wave::Noise}) {
        Note n;
        n.start = 0.01f;
        n.duration = 0.1f;
        n.frequency = 660.0f;
        n.endFrequency = 330.0f;
        n.gain = 0.8f;
        n.wave = wave;
        const SoundClip clip = Render({n}, 0.12f, kRate);
        EXPECT_GT(Peak(clip), 0.05f);
        EXPECT_LE(Peak(clip), 1.0f);
        EXPECT_EQ(clip.samples.front(), 0.0f);
        EXPECT_NEAR(clip.samples[static_cast<size_t>(0.11f * kRate) - 1], 0.0f, 0.01f);
    }
    // A note crossing the end of a loop goes on at its start.
    Note tail;
    tail.start = 0.15f;
    tail.duration = 0.1f;
    tail.frequency = 440.0f;
    const SoundClip loop = Render({tail}, 0.2f, kRate, true);
    EXPECT_GT(Rms(loop.samples.data(), static_cast<size_t>(0.04f * kRate)), 0.05f);
    EXPECT_NEAR(MidiFrequency(69), 440.0f, 1e-3f);
    EXPECT_NEAR(MidiFrequency(81), 880.0f, 1e-2f);
}

TEST(MixerTest, AGroupKeepsItsLimitAndStolenVoicesFadeWithoutAClick) {
    Mixer m(kRate);
    const ClipRef beep = Beep();
    Mixer::PlayOptions o;
    o.group = 1;
    o.maxInGroup = 3;
    std::vector<float> all;
    // A new beep every 10 ms: most are cut short while loud.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(m.Play(beep, o));
        EXPECT_LE(m.playingVoices(1), 3);
        const std::vector<float> part = RenderFrames(m, kRate / 100);
        all.insert(all.end(), part.begin(), part.end());
    }
    // One 880 Hz beep at 0.5 moves at most 0.063 a sample; three at once three times that.
    EXPECT_LT(LargestStep(all), 0.25f);
    EXPECT_GT(*std::max_element(all.begin(), all.end()), 0.3f);
    // Once every voice is done the mixer is silent again.
    RenderFrames(m, kRate);
    EXPECT_EQ(m.playingVoices(), 0);
    const std::vector<float> after = RenderFrames(m, 256);
    EXPECT_EQ(*std::max_element(after.begin(), after.end()), 0.0f);
    EXPECT_FALSE(m.Play(nullptr));
}

TEST(MixerTest, LevelsRampAndTheMusicLoopsAndCrossfades) {
    Mixer m(kRate);
    m.SetMusic(Beep(0.5f, 220.0f));
    std::vector<float> out = RenderFrames(m, kRate * 2);  // four times round the loop
    EXPECT_GT(Rms(out.data() + kRate, kRate / 2, 2), 0.1f);
    EXPECT_LT(LargestStep(out), 0.05f);
    // Music at 0: silent after the ramp, and no jump on the way down.
    m.SetMusicGain(0.0f);
    out = RenderFrames(m, kRate / 10);
    EXPECT_LT(LargestStep(out), 0.05f);
    EXPECT_EQ(out.back(), 0.0f);
    // Effects off: a sound played is not heard.
    m.SetMusic(nullptr);
    m.SetEffectsGain(0.0f);
    RenderFrames(m, kRate / 10);
    m.Play(Beep());
    out = RenderFrames(m, kRate / 10);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    EXPECT_EQ(m.renderedFrames(), kRate * 2 + 3 * (kRate / 10));
}

TEST(MixerTest, ALoudSumIsBentBelowFullScaleInsteadOfClipped) {
    Mixer m(kRate);
    Note n;
    n.duration = 0.2f;
    n.frequency = 200.0f;
    n.gain = 1.0f;
    const ClipRef loud = std::make_shared<const SoundClip>(Render({n}, 0.2f, kRate));
    for (int i = 0; i < 6; ++i)
        m.Play(loud);
    const std::vector<float> out = RenderFrames(m, kRate / 10);
    const float peak = std::max(*std::max_element(out.begin(), out.end()),
                                -*std::min_element(out.begin(), out.end()));
    EXPECT_GT(peak, 0.9f);
    EXPECT_LE(peak, 1.0f);
}

}  // namespace
}  // namespace engine::audio
