#include "services/vibration_utils.h"

#include "engine/core/haptics.h"
#include "engine/core/log.h"
#include "engine/time/time.h"
#include "services/event_log.h"

namespace services {

const char* ToString(VibrationType type) {
    switch (type) {
        case VibrationType::ExtraSmall:
            return "ExtraSmall";
        case VibrationType::Light:
            return "Light";
        case VibrationType::Medium:
            return "Medium";
        case VibrationType::Strong:
            return "Strong";
        case VibrationType::Double:
            return "Double";
        case VibrationType::DoubleLight:
            return "DoubleLight";
        case VibrationType::Triple:
            return "Triple";
    }
    return "Unknown";
}

engine::HapticPattern VibrationUtils::Pattern(VibrationType type) {
    using P = engine::HapticPulse;
    // A tick is the light motor alone; the heavy one joins as the request grows.
    switch (type) {
        case VibrationType::ExtraSmall:
            return {P{0, 18, 0.0f, 0.25f}};
        case VibrationType::Light:
            return {P{0, 35, 0.15f, 0.4f}};
        case VibrationType::Medium:
            return {P{0, 60, 0.4f, 0.6f}};
        case VibrationType::Strong:
            return {P{0, 180, 1.0f, 1.0f}};
        case VibrationType::Double:
            return {P{0, 50, 0.45f, 0.65f}, P{120, 50, 0.45f, 0.65f}};
        case VibrationType::DoubleLight:
            return {P{0, 30, 0.15f, 0.4f}, P{100, 30, 0.15f, 0.4f}};
        case VibrationType::Triple:
            return {P{0, 40, 0.4f, 0.6f}, P{100, 40, 0.4f, 0.6f}, P{200, 40, 0.4f, 0.6f}};
    }
    return {P{0, 60, 0.4f, 0.6f}};
}

void VibrationUtils::Vibrate(VibrationType type) {
    engine::Log::Debug("vibration requested: {}", ToString(type));
    EventLog::Write("vibration", {{"type", ToString(type)}});
    engine::Haptics::Play(Pattern(type));
}

void VibrationUtils::SetEnabled(bool on) {
    engine::Haptics::SetEnabled(on);
}

void VibrationUtils::StrongVibrate() {
    engine::Haptics::Vibrate();
}

void VibrationUtils::VibrateWithCustomMax(float max) {
    const float now = engine::Time::unscaledTime();
    if (now - lastVibration > max) {
        lastVibration = engine::Time::unscaledTime();
        engine::Haptics::Vibrate();
    }
}

}  // namespace services
