// Hands the window's events to the input layer and the screen size: the one place where platform
// events become engine input. Holds no state of its own.
#pragma once

#include "engine/platform/platform_events.h"

namespace engine::platform {

class InputBridge final : public PlatformEventSink {
public:
    void OnPlatformEvent(const PlatformEvent& event) override;
};

}  // namespace engine::platform
