// The device's vibration, behind a replaceable backend: the platform layer installs one (a
// gamepad's rumble on desktops, the device's vibrator where there is one); headless runs and
// tests count the requests instead. A request is a pattern of pulses, each with the strength of
// the two motors a controller has (low: the heavy one, high: the light, buzzing one).
#pragma once

#include <functional>
#include <vector>

namespace engine {

struct HapticPulse {
    int delayMs = 0;  // after the start of the pattern
    int milliseconds = 60;
    float low = 1.0f;   // 0..1
    float high = 1.0f;  // 0..1
};
using HapticPattern = std::vector<HapticPulse>;

class Haptics {
public:
    using Backend = std::function<void(const HapticPattern& pattern)>;

    // Triggers the standard vibration once.
    static void Vibrate(int milliseconds = 60);
    // Plays a pattern; nothing while haptics are off.
    static void Play(const HapticPattern& pattern);
    // Off: every request is dropped (the player's "vibration" setting).
    static void SetEnabled(bool on);
    static bool enabled();
    static void SetBackend(Backend backend);
    // How many requests reached the backend since launch (for tests and the debug overlay).
    static int count();
    // The last pattern played (for tests).
    static const HapticPattern& lastPattern();

private:
    static inline Backend _backend;
    static inline int _count = 0;
    static inline bool _enabled = true;
    static inline HapticPattern _last;
};

}  // namespace engine
