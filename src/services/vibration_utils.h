// Vibration requests from gameplay. The graded requests are logged and produce no vibration; the
// standard vibration goes to the device through the engine's haptics backend.
#pragma once

namespace services {

enum class VibrationType {
    ExtraSmall = 0,
    Light = 1,
    Medium = 2,
    Strong = 3,
    Double = 4,
    DoubleLight = 5,
    Triple = 6
};

const char* ToString(VibrationType type);

class VibrationUtils {
public:
    // Unscaled time of the last vibration issued by VibrateWithCustomMax; 0 at launch.
    static inline float lastVibration = 0.0f;

    // Any type is accepted; the request is logged (and reported to the event log) only.
    static void Vibrate(VibrationType type = VibrationType::Medium);
    // The device's standard vibration, once.
    static void StrongVibrate();
    // The standard vibration, at most once in any `max` seconds of unscaled time.
    static void VibrateWithCustomMax(float max);
};

}  // namespace services
