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

void VibrationUtils::Vibrate(VibrationType type) {
    engine::Log::Debug("vibration requested: {}", ToString(type));
    EventLog::Write("vibration", {{"type", ToString(type)}});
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
