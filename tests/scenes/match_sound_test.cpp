// The match's sound: which of its moments sound, and what; then for real, through SDL's "disk"
// audio driver, which writes what a sound card would play to a file where a scripted match's
// moments are found. The other tests open no audio device.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/game_settings.h"
#include "contestants/player_controller.h"
#include "engine/platform/audio_device.h"
#include "engine/ui/button.h"
#include "game_fixture.h"
#include "match/match_events.h"
#include "services/audio/audio_system.h"
#include "temp_path.h"

namespace {

using services::audio::AudioSystem;
using services::audio::Music;
using services::audio::Sfx;

// The sound system exists before the scene loads, as in the game.
class SoundFixture : public testing_support::GameFixture {
protected:
    std::unique_ptr<AudioSystem> audio = std::make_unique<AudioSystem>();

    contestants::Character& bot() {
        for (contestants::Character* c : spawner().Characters())
            if (c->IsIA())
                return *c;
        return player();
    }
    std::vector<Sfx> Played() const {
        std::vector<Sfx> out;
        for (const AudioSystem::Played& p : audio->played())
            out.push_back(p.sfx);
        return out;
    }
};

// Each moment sounds for the player's own match only; a bot's pick-up or power is silent.
TEST_F(SoundFixture, TheMatchsEventsPickThePlayersSounds) {
    StepFrames(2);  // the contestants are spawned
    EXPECT_EQ(audio->music(), Music::Home);
    using E = match::MatchEvents;
    struct Case {
        std::function<void()> emit;
        std::vector<Sfx> heard;
    };
    const Case cases[] = {
        {[&] {
             E::Emit(match::PickUpTaken{player(), match::PickUpKind::Collectable, {}});
         },
         {Sfx::PickUp}},
        {[&] {
             E::Emit(match::PickUpTaken{bot(), match::PickUpKind::Collectable, {}});
         },
         {}},
        {[&] {
             E::Emit(match::PickUpTaken{player(), match::PickUpKind::Scissors, {}});
         },
         {}},
        {[&] { E::Emit(match::ScissorsPowerStarted{player()}); }, {Sfx::ScissorsStart}},
        {[&] { E::Emit(match::ScissorsPowerStarted{bot()}); }, {}},
        {[&] {
             E::Emit(match::ScissorsPowerWarning{player(), 1});
         },
         {Sfx::ScissorsWarning}},
        {[&] {
             E::Emit(match::ScissorsPowerEnded{player(), true});
         },
         {Sfx::ScissorsEnd}},
        {[&] {
             E::Emit(match::ScissorsPowerEnded{player(), false});
         },
         {}},
        {[&] {
             E::Emit(match::CutMade{&player(), bot()});
         },
         {Sfx::CutMade}},
        {[&] {
             E::Emit(match::CutMade{&bot(), player()});
         },
         {}},
        {[&] {
             E::Emit(match::CutReceived{player(), &bot(), 3, 1});
         },
         {Sfx::CutReceived}},
        {[&] {
             E::Emit(match::ContestantOut{bot(), &player()});
         },
         {Sfx::RivalOut}},
        {[&] {
             E::Emit(match::ContestantOut{player(), &bot()});
         },
         {Sfx::PlayerDeath}},
        {[&] {
             E::Emit(match::GameOver{true, 3, 1});
         },
         {Sfx::Victory}},
        {[&] {
             E::Emit(match::ResultsShown{false, 3, 5, 2});
         },
         {Sfx::GameOver}},
        {[&] {
             E::Emit(match::ResultsShown{true, 3, 5, 1});
         },
         {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const size_t before = audio->played().size();
        cases[i].emit();
        const std::vector<Sfx> all = Played();
        EXPECT_EQ(std::vector<Sfx>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  cases[i].heard)
            << "case " << i;
        audio->mixer().StopAll();
        std::vector<float> skip(2 * 44100);
        audio->mixer().Render(skip.data(), 44100);  // past the pick-up limits
    }
    EXPECT_EQ(audio->music(), Music::None);
}

TEST_F(SoundFixture, PlayingStartsTheMatchMusicAndButtonsClick) {
    StepFrames(1);
    StartPlay();
    EXPECT_EQ(audio->music(), Music::Match);
    ASSERT_TRUE(uim().references.GameOverButton);
    uim().references.GameOverButton->SetInteractable(true);
    uim().references.GameOver->SetActive(true);
    uim().references.GameOverButton->Click();
    ASSERT_FALSE(Played().empty());
    EXPECT_EQ(Played().front(), Sfx::ButtonClick);
}

// ---- The disk driver ---------------------------------------------------------------------------

class DiskSoundTest : public SoundFixture {
protected:
    void SetUp() override {
        file = testing_support::TempPath("match-sound.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        audio->SetMusic(false, 0.0f);
        std::string why;
        device = engine::platform::AudioDevice::Open(audio->mixer(), &why);
        ASSERT_TRUE(device) << why;
        ASSERT_EQ(device->driver(), "disk");
        SoundFixture::SetUp();
        // The stored choice, as the settings panel makes it: the store drives the audio.
        app::GameSettings::SetMusicOn(false);
        app::GameSettings::Apply(eng());
    }
    void TearDown() override {
        device.reset();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        SoundFixture::TearDown();
        std::remove(file.c_str());
    }

    // Plays frames no faster than the sound is written, so the match and the file keep time as
    // they would on a sound card.
    void PlayInTime(float seconds) {
        const int frames = static_cast<int>(seconds * 30.0f);
        for (int i = 0; i < frames; ++i) {
            StepFrames(1);
            const int64_t due = audio->mixer().renderedFrames() + 44100 / 30;
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (audio->mixer().renderedFrames() < due &&
                   std::chrono::steady_clock::now() < give_up)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Left channel of what was written so far.
    std::vector<float> Written() {
        device.reset();  // closes the file
        std::ifstream in(file, std::ios::binary);
        std::vector<float> stereo;
        float frame[2];
        while (in.read(reinterpret_cast<char*>(frame), sizeof frame))
            stereo.push_back(frame[0]);
        return stereo;
    }

    // A short match played with a controller: A starts it, the stick steers, then the scissors,
    // a blink of their warning, and the player falls.
    void PlayScriptedMatch() {
        auto& script = eng().GetSystem<engine::InputSystem>()->script();
        StepFrames(2);
        script.GamepadPress(engine::Time::frameCount() + 1, engine::GamepadButton::South);
        PlayInTime(0.7f);
        ASSERT_EQ(gm().State(), match::GameManager::STATES::GAME);
        const engine::Vector3 from = player().transform().position();
        script.GamepadStick(engine::Time::frameCount() + 1, engine::GamepadAxis::LeftX, 1.0f);
        PlayInTime(0.8f);
        EXPECT_GT(player().transform().position().x - from.x, 1.0f);  // steered to the right
        player().AddScissors();
        PlayInTime(1.3f);  // the first blink comes 1 s in
        player().Die();
        PlayInTime(0.6f);
    }

    std::string file;
    std::unique_ptr<engine::platform::AudioDevice> device;
};

TEST_F(DiskSoundTest, AScriptedMatchSoundsAtItsMomentsAndIsSilentBetween) {
    PlayScriptedMatch();
    const std::vector<float> out = Written();
    ASSERT_GT(out.size(), 44100u * 3);
    const std::vector<Sfx> played = Played();
    for (Sfx s : {Sfx::ScissorsStart, Sfx::ScissorsWarning, Sfx::PlayerDeath})
        EXPECT_NE(std::find(played.begin(), played.end(), s), played.end())
            << services::audio::ToString(s);
    // Each effect is heard from the moment it was started, and nothing is heard where none was
    // playing (the music is off).
    std::vector<bool> covered(out.size(), false);
    for (const AudioSystem::Played& p : audio->played()) {
        const auto start = static_cast<size_t>(p.frame);
        const auto length = audio->sounds()[p.sfx]->samples.size();
        ASSERT_LT(start + 1024, out.size());
        // One device buffer of 512 frames may pass before it starts.
        const size_t probe = std::min<size_t>(length / 2, out.size() - start);
        float loudest = 0.0f;
        for (size_t i = start; i < start + 512 + probe && i < out.size(); ++i)
            loudest = std::max(loudest, std::fabs(out[i]));
        EXPECT_GT(loudest, 0.05f) << services::audio::ToString(p.sfx) << " at " << p.frame;
        for (size_t i = start; i < std::min(out.size(), start + 1024 + length); ++i)
            covered[i] = true;
    }
    float stray = 0.0f;
    for (size_t i = 0; i < out.size(); ++i)
        if (!covered[i])
            stray = std::max(stray, std::fabs(out[i]));
    EXPECT_LT(stray, 1e-4f);
}

TEST_F(DiskSoundTest, WithEffectsOffTheSameMatchWritesSilence) {
    app::GameSettings::SetSfxOn(false);
    app::GameSettings::Apply(eng());
    PlayScriptedMatch();
    const std::vector<float> out = Written();
    ASSERT_GT(out.size(), 44100u * 3);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    EXPECT_EQ(*std::min_element(out.begin(), out.end()), 0.0f);
    EXPECT_TRUE(audio->played().empty());
}

}  // namespace
