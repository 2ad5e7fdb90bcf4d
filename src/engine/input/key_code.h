// The keys the game can ask about, independent of any window library. The platform layer maps its
// own key codes onto these; a key it cannot map is simply not reported.
#pragma once

#include <cstddef>

namespace engine {

enum class KeyCode {
    None = 0,
    // Letters.
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    // The digit row.
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    // Editing and control.
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    // Modifiers.
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    LeftCommand,
    RightCommand,
    // Arrows.
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    // Function keys.
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    // The phone's back button arrives as Escape; this count closes the list.
    Count
};

inline constexpr size_t kKeyCodeCount = static_cast<size_t>(KeyCode::Count);

// A short readable name ("LeftControl", "W"), for logs and test messages.
const char* KeyCodeName(KeyCode key);

}  // namespace engine
