/*
 * Filters vibration requests through one shared on/off switch, remembers the accepted ones, then
 * hands them to the installed backend.
 */
#include "engine/core/haptics.h"

namespace engine {

void Haptics::Vibrate(int milliseconds) {
    Play({HapticPulse{0, milliseconds, 0.8f, 0.8f}});
}

void Haptics::Play(const HapticPattern& pattern) {
    if (!_enabled || pattern.empty())
        return;
    // Recorded before the backend is looked at, so requests count even with none installed.
    ++_count;
    _last = pattern;
    if (_backend)
        _backend(pattern);
}

void Haptics::SetEnabled(bool on) {
    _enabled = on;
}

bool Haptics::enabled() {
    return _enabled;
}

void Haptics::SetBackend(Backend backend) {
    _backend = std::move(backend);
}

int Haptics::count() {
    return _count;
}

const HapticPattern& Haptics::lastPattern() {
    return _last;
}

}  // namespace engine
