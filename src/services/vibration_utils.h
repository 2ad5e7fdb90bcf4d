// Vibration requests from gameplay. Each graded request plays its own pattern on the engine's
// haptics backend (a controller's rumble, a phone's vibrator), stronger and longer from
// ExtraSmall to Strong; the standard vibration is the device's plain one.
#pragma once

#include "engine/core/haptics.h"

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

    // Any type is accepted: logged at debug level, reported to the event log and played.
    static void Vibrate(VibrationType type = VibrationType::Medium);
    // The pulses a type plays.
    static const engine::HapticPattern& Pattern(VibrationType type);
    // Off: no request reaches the device (the "vibration_on" setting).
    static void SetEnabled(bool on);
    // The device's standard vibration, once.
    static void StrongVibrate();
    // The standard vibration, at most once in any `max` seconds of unscaled time.
    static void VibrateWithCustomMax(float max);
};

}  // namespace services
