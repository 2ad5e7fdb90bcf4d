/*
 * Turns SDL's game controller events into PlatformEvents for a sink, and plays haptic pulses on
 * the attached controllers or, with none attached, on a vibrator. HandleEvent keeps the list of
 * open controllers that Start rumbles. Pulses arrive through the Haptics backend set in the
 * constructor; delayed ones wait in a queue that moves only when Update is called, so Update has
 * to run regularly.
 */
#include "engine/platform/gamepads.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine::platform {

namespace {

// Translates SDL's button to the engine's name by position. A button without a counterpart here,
// such as the guide button or a stick press, returns false and leaves `out` untouched.
bool MapButton(Uint8 b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::South;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::East;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::West;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::North;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DPadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DPadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DPadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DPadRight;
            return true;
        default:
            return false;
    }
}

// Scales a 0 to 1 strength to SDL's 16-bit motor range, so 0.5 gives 32767. The clamp comes first
// because converting an out-of-range float to an integer is undefined.
Uint16 Motor(float strength) {
    return static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
}

}  // namespace

// A failed start is only logged. The haptic backend is set either way, since Start can use a
// vibrator without any controller.
Gamepads::Gamepads() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Debug("no game controllers: {}", SDL_GetError());
    // Controllers attached before the start arrive as "added" events with the first poll.
    Haptics::SetBackend([this](const HapticPattern& pattern) { Play(pattern); });
}

Gamepads::~Gamepads() {
    // The backend's lambda holds `this`, so it goes first; a later pulse would otherwise call into
    // a destroyed object.
    Haptics::SetBackend(nullptr);
    for (SDL_GameController* c : _controllers)
        SDL_GameControllerClose(c);
    if (_haptic)
        SDL_HapticClose(_haptic);
    // The haptic subsystem is started on demand by Start, so there is nothing to shut down unless
    // Start got that far.
    if (_hapticTried)
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Returns whether the event is a kind handled here, not whether something was sent: unmapped
// buttons and axes, or a null sink, still give true. Controllers are opened and closed even
// without a sink.
bool Gamepads::HandleEvent(const SDL_Event& e, PlatformEventSink* sink) {
    PlatformEvent pe;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // The index of an added device; the same controller may be reported twice at start.
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
            // Opening it again would add a second entry to the list, while Close removes just one
            // for a removal event, leaving a stale controller behind.
            for (SDL_GameController* c : _controllers)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id)
                    return true;
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                _controllers.push_back(c);
                const char* name = SDL_GameControllerName(c);
                Log::Info("game controller attached: {}", name ? name : "?");
            } else {
                Log::Debug("a game controller could not be opened: {}", SDL_GetError());
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal, unlike an addition, `which` is already the instance id that Close
            // looks for.
            Close(e.cdevice.which, sink);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (!MapButton(e.cbutton.button, pe.gamepadButton))
                return true;
            pe.type = e.type == SDL_CONTROLLERBUTTONDOWN ? PlatformEventType::GamepadButtonDown
                                                         : PlatformEventType::GamepadButtonUp;
            pe.timestampMs = e.cbutton.timestamp;
            if (sink)
                sink->OnPlatformEvent(pe);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            // The raw range is lopsided: -32768 / 32767 falls just below -1, so the low end is
            // clamped.
            const float v = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
            pe.type = PlatformEventType::GamepadAxis;
            pe.timestampMs = e.caxis.timestamp;
            // SDL's sticks have y down; the engine's have y away from the player.
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    pe.gamepadAxis = GamepadAxis::LeftX;
                    pe.value = v;
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    pe.gamepadAxis = GamepadAxis::LeftY;
                    pe.value = -v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    pe.gamepadAxis = GamepadAxis::RightX;
                    pe.value = v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    pe.gamepadAxis = GamepadAxis::RightY;
                    pe.value = -v;
                    break;
                default:
                    // Axes other than the two sticks, such as the triggers, are consumed without
                    // an event.
                    return true;
            }
            if (sink)
                sink->OnPlatformEvent(pe);
            return true;
        }
        default:
            return false;
    }
}

void Gamepads::Close(SDL_JoystickID id, PlatformEventSink* sink) {
    auto it = std::find_if(_controllers.begin(), _controllers.end(), [id](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
    });
    // A controller that was never opened has no entry, and then no releases are sent either.
    if (it == _controllers.end())
        return;
    SDL_GameControllerClose(*it);
    _controllers.erase(it);
    Log::Info("game controller detached");
    // What the pulled controller held is let go, so the character does not run on by itself.
    if (!sink)
        return;
    PlatformEvent pe;
    pe.type = PlatformEventType::GamepadAxis;
    // The cast relies on the axis values running from 0 without gaps, as does the button loop
    // below. `pe.value` is not set, so each axis event carries PlatformEvent's default value.
    for (size_t a = 0; a < kGamepadAxisCount; ++a) {
        pe.gamepadAxis = static_cast<GamepadAxis>(a);
        sink->OnPlatformEvent(pe);
    }
    pe.type = PlatformEventType::GamepadButtonUp;
    for (size_t b = 0; b < kGamepadButtonCount; ++b) {
        pe.gamepadButton = static_cast<GamepadButton>(b);
        sink->OnPlatformEvent(pe);
    }
}

// Starts undelayed pulses at once and queues the others with an absolute due time: a delay of 80
// ms at tick 1000 is due at 1080, and the first Update from then on starts it.
void Gamepads::Play(const HapticPattern& pattern) {
    const Uint32 now = SDL_GetTicks();
    for (const HapticPulse& p : pattern) {
        if (p.delayMs <= 0)
            Start(p);
        else
            _due.push_back({now + static_cast<Uint32>(p.delayMs), p});
    }
}

void Gamepads::Update() {
    if (_due.empty())
        return;
    const Uint32 now = SDL_GetTicks();
    std::vector<Due> waiting;
    for (const Due& d : _due) {
        // SDL's macro compares by signed difference, so it survives the 32-bit tick counter
        // wrapping. With `now` 16 ms before the wrap and a pulse due at tick 5, a plain `now >=
        // d.at` would fire it 21 ms early.
        if (SDL_TICKS_PASSED(now, d.at))
            Start(d.pulse);
        else
            waiting.push_back(d);
    }
    // What is not yet due stays in its queued order.
    _due = std::move(waiting);
}

void Gamepads::Start(const HapticPulse& p) {
    // At least 1 ms; a negative length would otherwise become a huge unsigned one.
    const Uint32 ms = static_cast<Uint32>(std::max(1, p.milliseconds));
    if (!_controllers.empty()) {
        for (SDL_GameController* c : _controllers)
            if (SDL_GameControllerRumble(c, Motor(p.low), Motor(p.high), ms) != 0)
                Log::Debug("rumble not supported: {}", SDL_GetError());
        // Attached controllers take the pulse even if none can rumble; the vibrator is not tried
        // as well.
        return;
    }
    // No controller: the device's own vibrator, if SDL offers one (looked for once).
    if (!_hapticTried) {
        // Set before the attempt, so a failure is remembered too and later pulses don't search
        // again.
        _hapticTried = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            _haptic = SDL_HapticOpen(0);
            // SDL needs this init before SDL_HapticRumblePlay. A device that refuses it is closed,
            // and the null pointer sends later pulses to the log line below.
            if (_haptic && SDL_HapticRumbleInit(_haptic) != 0) {
                SDL_HapticClose(_haptic);
                _haptic = nullptr;
            }
        }
    }
    if (_haptic) {
        // Simple haptic rumble takes a single strength, so the stronger of the two motors decides:
        // low 0.2 and high 0.7 play at 0.7.
        SDL_HapticRumblePlay(_haptic, std::clamp(std::max(p.low, p.high), 0.0f, 1.0f), ms);
        return;
    }
    Log::Debug("vibration dropped: no controller or vibrator attached");
}

}  // namespace engine::platform
