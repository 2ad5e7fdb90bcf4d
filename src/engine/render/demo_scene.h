// A small scene that shows every renderer feature: a floor disc, a lit capsule with a checker
// texture made in code, a coloured tube and in-world text, seen by a tagged main camera under one
// directional light. For the app's demo and the rendering tests; knows nothing of the game.
#pragma once

#include "engine/core/color.h"

namespace engine {

class Scene;

namespace demo {
// Object names, and the colours tests look for on screen.
inline constexpr const char* kCamera = "Main Camera";
inline constexpr const char* kLight = "Directional Light";
inline constexpr const char* kFloor = "Floor";
inline constexpr const char* kCapsule = "Capsule";
inline constexpr const char* kTube = "Tube";
inline constexpr const char* kLabel = "Label";
inline constexpr Color kTubeColor{1.0f, 0.15f, 0.75f, 1.0f};
inline constexpr Color kLabelColor{1.0f, 0.9f, 0.1f, 1.0f};
inline constexpr Color kBackground{0.08f, 0.1f, 0.16f, 1.0f};
}  // namespace demo

void PopulateDemoScene(Scene& scene);

}  // namespace engine
