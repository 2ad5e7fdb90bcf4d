/*
 * Opens an SDL audio device that asks a Mixer for samples from SDL's callback, and closes it
 * again. Open starts the subsystem, opens the device paused, fills in the AudioDevice and only
 * then lets the callback run. The destructor undoes this in reverse.
 */
#include "engine/platform/audio_device.h"

#include <SDL2/SDL.h>

#include "engine/core/log.h"

namespace engine::platform {

namespace {

void Pull(void* userdata, Uint8* stream, int bytes) {
    auto* mixer = static_cast<audio::Mixer*>(userdata);
    // Render takes frames, not bytes: a stereo float frame is 8 bytes, so a 4096-byte request is
    // 512 frames.
    mixer->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(audio::Mixer& mixer, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error)
            *error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // About 12 ms at 44.1 kHz: a pick-up is heard on the frame it happens.
    want.samples = 512;
    want.callback = &Pull;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to what the card wants, the mixer always makes this.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        if (error)
            *error = std::string("no audio device: ") + SDL_GetError();
        // No AudioDevice exists yet to do this in its destructor, so the init above is balanced by
        // hand.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    device->_id = id;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->_driver = driver ? driver : "?";
    device->_sampleRate = have.freq;
    Log::Info("audio {} Hz on '{}'", have.freq, device->_driver);
    // SDL opens devices paused; Pull is first called after this.
    SDL_PauseAudioDevice(id, 0);
    return device;
}

AudioDevice::~AudioDevice() {
    // Closing first ends the callback, so the mixer is no longer used once this returns.
    if (_id != 0)
        SDL_CloseAudioDevice(_id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine::platform
