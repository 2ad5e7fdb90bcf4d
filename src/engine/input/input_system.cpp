#include "engine/input/input_system.h"

#include "engine/input/input.h"
#include "engine/time/time.h"

namespace engine {

// A fresh system starts from a clean state, so that one test's held keys never leak into the next.
InputSystem::InputSystem() {
    Input::Reset();
}
InputSystem::~InputSystem() = default;

void InputSystem::PollInput() {
    _script.FeedUpTo(Time::frameCount());
    Input::Advance();
}

}  // namespace engine
