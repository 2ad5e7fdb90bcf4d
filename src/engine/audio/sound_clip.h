// A sound held in memory: mono float samples in -1..1 at a sample rate. Clips are made once (the
// game synthesises its own) and shared read-only between the game and the mixer's thread.
#pragma once

#include <memory>
#include <vector>

namespace engine::audio {

struct SoundClip {
    std::vector<float> samples;
    int sampleRate = 44100;

    float seconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f;
    }
};

using ClipRef = std::shared_ptr<const SoundClip>;

}  // namespace engine::audio
