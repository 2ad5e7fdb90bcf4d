// Feeds the window's events to the input layer's Input, as they arrive; Input applies them at
// its next Advance (the InputSystem's PollInput, phase 1). Holds no state of its own.
#pragma once

#include "engine/platform/platform_events.h"

namespace engine::platform {

class InputBridge final : public PlatformEventSink {
public:
    void OnPlatformEvent(const PlatformEvent& event) override;
};

}  // namespace engine::platform
