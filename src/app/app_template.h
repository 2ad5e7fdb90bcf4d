// Launch-wide start-up: the first one created survives scene reloads, fixes the frame rate and
// switches multi-touch off; any later one destroys its own object at creation.
#pragma once

#include "engine/core/component.h"

namespace app {

class AppTemplate : public engine::Component {
public:
    static AppTemplate* Instance() { return _instance.get(); }

    int targetFPS = 30;

    void Awake() override;
    void Start() override;

private:
    static inline engine::Ref<AppTemplate> _instance;
};

}  // namespace app
