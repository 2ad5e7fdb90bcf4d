/*
 * Turns a graded vibration request into a fixed pulse pattern for the haptics engine, noting it in
 * the debug log and, when one is open, in the event log. A second path plays the device's plain
 * vibration, either directly or behind a minimum gap measured from lastVibration. The two paths
 * share no timing: graded requests neither wait for that gap nor restart it.
 */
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

// The patterns are function statics, so the returned reference stays valid after the call. A value
// outside the enumerators gets the medium pulse here, while ToString names it "Unknown".
const engine::HapticPattern& VibrationUtils::Pattern(VibrationType type) {
    using P = engine::HapticPulse;
    // A tick is the light motor alone; the heavy one joins as the request grows. Made once, so
    // that a request in play copies nothing.
    static const engine::HapticPattern kExtraSmall{P{0, 18, 0.0f, 0.25f}};
    static const engine::HapticPattern kLight{P{0, 35, 0.15f, 0.4f}};
    static const engine::HapticPattern kMedium{P{0, 60, 0.4f, 0.6f}};
    static const engine::HapticPattern kStrong{P{0, 180, 1.0f, 1.0f}};
    static const engine::HapticPattern kDouble{P{0, 50, 0.45f, 0.65f}, P{120, 50, 0.45f, 0.65f}};
    static const engine::HapticPattern kDoubleLight{P{0, 30, 0.15f, 0.4f}, P{100, 30, 0.15f, 0.4f}};
    static const engine::HapticPattern kTriple{P{0, 40, 0.4f, 0.6f}, P{100, 40, 0.4f, 0.6f},
                                               P{200, 40, 0.4f, 0.6f}};
    switch (type) {
        case VibrationType::ExtraSmall:
            return kExtraSmall;
        case VibrationType::Light:
            return kLight;
        case VibrationType::Medium:
            return kMedium;
        case VibrationType::Strong:
            return kStrong;
        case VibrationType::Double:
            return kDouble;
        case VibrationType::DoubleLight:
            return kDoubleLight;
        case VibrationType::Triple:
            return kTriple;
    }
    return kMedium;
}

void VibrationUtils::Vibrate(VibrationType type) {
    engine::Log::Debug("vibration requested: {}", ToString(type));
    // Write makes the same check itself; asking first saves building the JSON fields when no log
    // is open.
    if (EventLog::isOpen())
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
    // The gap is shared by all callers, and a dropped call does not restart it. With max 0.5 and
    // lastVibration still 0, a call at 0.3 is dropped, one at 0.6 plays, one at 1.0 is dropped and
    // one at 1.2 plays.
    if (now - lastVibration > max) {
        lastVibration = engine::Time::unscaledTime();
        engine::Haptics::Vibrate();
    }
}

}  // namespace services
