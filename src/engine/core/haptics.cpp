#include "engine/core/haptics.h"

namespace engine {

void Haptics::Vibrate(int milliseconds) {
    ++_count;
    if (_backend)
        _backend(milliseconds);
}

void Haptics::SetBackend(Backend backend) {
    _backend = std::move(backend);
}

int Haptics::count() {
    return _count;
}

}  // namespace engine
