// A game controller's buttons and sticks as the game can ask about them, independent of any
// window library: the platform maps its controllers onto these (every controller attached feeds
// the same state, so any of them plays).
#pragma once

#include <cstddef>

namespace engine {

// Named by position: South is A on most pads, cross on others.
enum class GamepadButton {
    South,
    East,
    West,
    North,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// Stick axes in -1..1, x to the right and y UP (away from the player).
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, Count };

inline constexpr size_t kGamepadButtonCount = static_cast<size_t>(GamepadButton::Count);
inline constexpr size_t kGamepadAxisCount = static_cast<size_t>(GamepadAxis::Count);

// A stick resting off centre reads 0 up to this far out; beyond it the value is rescaled so the
// stick still reaches 1 at its rim.
inline constexpr float kGamepadDeadZone = 0.2f;

}  // namespace engine
