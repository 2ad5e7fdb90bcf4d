// SDL game controllers: every controller attached is opened (at start and when plugged in) and
// closed when pulled out; their buttons and sticks become PlatformEvents, and the engine's
// haptics play on them as rumble. Where no controller is attached, a haptic device SDL offers
// (a phone's vibrator) plays instead; with neither a request is dropped with a debug line.
// Platform-internal: included by the window and the platform tests only.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "engine/core/haptics.h"
#include "engine/platform/platform_events.h"

namespace engine::platform {

class Gamepads {
public:
    // Starts SDL's controller (and haptic) subsystems, opens what is attached and becomes the
    // engine's haptics backend until destroyed.
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Handles a controller event (attach, detach, button, axis); false for any other event.
    bool HandleEvent(const SDL_Event& event, PlatformEventSink* sink);
    // Starts the pulses of haptic patterns that have come due; call once per frame.
    void Update();

    int count() const { return static_cast<int>(_controllers.size()); }

private:
    struct Due {
        Uint32 at;
        HapticPulse pulse;
    };
    void Play(const HapticPattern& pattern);
    void Start(const HapticPulse& pulse);
    void Close(SDL_JoystickID id, PlatformEventSink* sink);

    std::vector<SDL_GameController*> _controllers;
    SDL_Haptic* _haptic = nullptr;
    bool _hapticTried = false;
    std::vector<Due> _due;
};

}  // namespace engine::platform
