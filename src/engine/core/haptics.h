// The device's vibration, behind a replaceable backend: the platform layer installs one (a
// gamepad's rumble on desktops); headless runs and tests record the requests instead.
#pragma once

#include <functional>

namespace engine {

class Haptics {
public:
    using Backend = std::function<void(int milliseconds)>;

    // Triggers the standard vibration once.
    static void Vibrate(int milliseconds = 60);
    static void SetBackend(Backend backend);
    // How many vibrations were triggered since launch (for tests and the debug overlay).
    static int count();

private:
    static inline Backend _backend;
    static inline int _count = 0;
};

}  // namespace engine
