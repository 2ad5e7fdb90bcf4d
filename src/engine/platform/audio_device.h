// The sound card, through SDL's audio: a stereo float stream that pulls its samples from a Mixer
// on SDL's audio thread (the browser's audio callback in a page). Nothing opens one by itself:
// the game opens it for a windowed run, a test when it asks (SDL_AUDIODRIVER=disk writes the
// stream to SDL_DISKAUDIOFILE). No SDL type leaves this folder.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/mixer.h"

namespace engine::platform {

class AudioDevice {
public:
    // Starts playing `mixer` (which must outlive the device); null, with the reason in `error`,
    // when there is no sound card or server. The game plays on silently then.
    static std::unique_ptr<AudioDevice> Open(audio::Mixer& mixer, std::string* error = nullptr);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The driver SDL chose ("pulseaudio", "disk", ...) and the stream's rate.
    const std::string& driver() const { return _driver; }
    int sampleRate() const { return _sampleRate; }

private:
    AudioDevice() = default;
    uint32_t _id = 0;
    std::string _driver;
    int _sampleRate = 0;
};

}  // namespace engine::platform
