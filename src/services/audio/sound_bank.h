// Every sound the game plays, synthesised in code at start (nothing is recorded or taken from
// elsewhere; the recipes are in sound_bank.cpp, under the project's licence).
#pragma once

#include <array>

#include "engine/audio/sound_clip.h"
#include "services/audio/sfx.h"

namespace services::audio {

struct SoundBank {
    std::array<engine::audio::ClipRef, kSfxCount> effects;
    engine::audio::ClipRef homeMusic;
    engine::audio::ClipRef matchMusic;

    const engine::audio::ClipRef& operator[](Sfx sfx) const {
        return effects[static_cast<size_t>(sfx)];
    }
};

SoundBank SynthesiseSounds(int sampleRate);

}  // namespace services::audio
