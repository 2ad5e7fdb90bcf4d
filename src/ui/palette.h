// The interface's colours, in one place so that every screen speaks the same few: dark plates
// under white text, one warm accent for what matters, a cool power colour and a red warning.
// The looks' own colours (characters, hair) are content, not this palette.
#pragma once

#include "engine/core/color.h"

namespace ui::palette {

// Text on the plates and over the arena (always with a dark outline there).
inline constexpr engine::Color kText{1.0f, 1.0f, 1.0f, 1.0f};
// Dark text on the accent (buttons, the player's marker) and the loading screen.
inline constexpr engine::Color kInk{0.1f, 0.11f, 0.16f, 1.0f};
// Cards and whole screens laid over the arena.
inline constexpr engine::Color kPanel{0.08f, 0.09f, 0.14f, 0.78f};
// Small plates under HUD text (ranking rows, the power bar): near opaque, so white reads on
// them whatever the arena shows behind.
inline constexpr engine::Color kPlate{0.05f, 0.06f, 0.09f, 0.9f};
// The one warm highlight: titles, the best score, the main button, the player's marker.
inline constexpr engine::Color kAccent{1.0f, 0.82f, 0.25f, 1.0f};
// The face of a secondary button: the plate's hue, lighter, so it reads as pressable.
inline constexpr engine::Color kSecondary{0.2f, 0.24f, 0.34f, 1.0f};
// The power bar, and its warning (also a lost score).
inline constexpr engine::Color kPower{0.85f, 0.92f, 1.0f, 1.0f};
inline constexpr engine::Color kAlert{1.0f, 0.3f, 0.25f, 1.0f};
// The near-black edge of light texts drawn straight over the arena.
inline constexpr engine::Color kOutline{0.04f, 0.04f, 0.07f, 0.92f};

}  // namespace ui::palette
