// The engine system that starts each frame's input: feeds the script's events due this frame,
// then advances Input. Add it after the platform system, so that the window's events of this
// frame are already queued; it never talks to a window itself.
#pragma once

#include "engine/core/engine_system.h"
#include "engine/input/scripted_input.h"

namespace engine {

class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;

    void PollInput() override;

    // Events for headless runs and tests.
    ScriptedInput& script() { return _script; }

private:
    ScriptedInput _script;
};

}  // namespace engine
