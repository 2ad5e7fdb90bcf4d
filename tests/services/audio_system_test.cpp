#include "services/audio/audio_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/audio/synth.h"

namespace services::audio {
namespace {

std::vector<float> Render(AudioSystem& a, int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    a.mixer().Render(out.data(), frames);
    return out;
}

TEST(SoundBankTest, EverySoundIsMadeShortAndClickFree) {
    const SoundBank bank = SynthesiseSounds(44100);
    for (int i = 0; i < kSfxCount; ++i) {
        const engine::audio::ClipRef& clip = bank.effects[static_cast<size_t>(i)];
        ASSERT_TRUE(clip) << ToString(static_cast<Sfx>(i));
        const float peak = engine::audio::Peak(*clip);
        EXPECT_GT(peak, 0.2f) << ToString(static_cast<Sfx>(i));
        EXPECT_LE(peak, 0.6f) << ToString(static_cast<Sfx>(i));
        EXPECT_LE(clip->seconds(), 1.5f) << ToString(static_cast<Sfx>(i));
        // It starts and ends at rest.
        EXPECT_LT(std::fabs(clip->samples.front()), 0.01f) << ToString(static_cast<Sfx>(i));
        EXPECT_LT(std::fabs(clip->samples.back()), 0.01f) << ToString(static_cast<Sfx>(i));
    }
    for (const engine::audio::ClipRef& loop : {bank.homeMusic, bank.matchMusic}) {
        ASSERT_TRUE(loop);
        EXPECT_GT(loop->seconds(), 6.0f);
        // Where the loop joins itself it moves no more than anywhere else in it.
        float largest = 0.0f;
        for (size_t i = 1; i < loop->samples.size(); ++i)
            largest = std::max(largest, std::fabs(loop->samples[i] - loop->samples[i - 1]));
        EXPECT_LE(std::fabs(loop->samples.front() - loop->samples.back()), largest);
    }
}

class AudioSystemTest : public ::testing::Test {
protected:
    AudioSystem audio;
};

TEST_F(AudioSystemTest, ARunOfPickUpsIsThinnedLimitedAndClimbsInPitch) {
    // Twenty pick-ups, one every 20 ms of sound.
    for (int i = 0; i < 20; ++i) {
        audio.Play(Sfx::PickUp);
        EXPECT_LE(audio.mixer().playingVoices(), AudioSystem::kPickUpVoices);
        Render(audio, 882);
    }
    std::vector<float> pitches;
    for (const AudioSystem::Played& p : audio.played())
        pitches.push_back(p.pitch);
    // No closer than 50 ms: one in three goes through.
    EXPECT_EQ(pitches.size(), 7u);
    EXPECT_TRUE(std::is_sorted(pitches.begin(), pitches.end()));
    EXPECT_GT(pitches.back(), 2.0f);  // more than an octave up by the end of the run
    EXPECT_LE(pitches.back(), 2.6f);
    // After a pause the next one starts from the bottom again.
    Render(audio, 44100);
    audio.Play(Sfx::PickUp);
    EXPECT_NEAR(audio.played().back().pitch, 1.0f, 0.01f);
}

TEST_F(AudioSystemTest, EffectsAndMusicFollowTheirSwitches) {
    audio.SetMusic(false, 1.0f);
    audio.SetEffects(false, 1.0f);
    audio.PlayMusic(Music::Match);
    for (int i = 0; i < kSfxCount; ++i)
        audio.Play(static_cast<Sfx>(i));
    EXPECT_TRUE(audio.played().empty());
    std::vector<float> out = Render(audio, 44100);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);

    audio.SetMusic(true, 0.5f);
    out = Render(audio, 44100);
    EXPECT_GT(engine::audio::Rms(out.data() + 44100, 22050, 2), 0.01f);
    audio.SetEffects(true, 1.0f);
    audio.Play(Sfx::Victory);
    EXPECT_EQ(audio.played().size(), 1u);
    // Volumes out of range are held in it.
    audio.SetEffects(true, 7.0f);
    audio.SetMusic(true, -1.0f);
    out = Render(audio, 44100);
    for (float s : out)
        ASSERT_LE(std::fabs(s), 1.0f);
}

}  // namespace
}  // namespace services::audio
