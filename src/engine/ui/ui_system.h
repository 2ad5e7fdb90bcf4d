// The engine system of the interface: at the start of each frame, after input has advanced, it
// lays the active scene's canvases out for the current screen and lets the event system dispatch
// this frame's pointers. Add it after the InputSystem. Draws nothing.
#pragma once

#include "engine/core/engine_system.h"
#include "engine/ui/event_system.h"

namespace engine {

class Engine;

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(Engine& engine) : _engine(&engine) {}

    void PollInput() override;
    void SceneUnloading(Scene& scene) override;

    EventSystem& eventSystem() { return _eventSystem; }

private:
    Engine* _engine;
    EventSystem _eventSystem;
};

}  // namespace engine
