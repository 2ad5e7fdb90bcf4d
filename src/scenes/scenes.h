// Registers every scene of the game with the scene manager, by build index and name.
// Scene wiring only: no rules of the game live here.
#pragma once

namespace engine {
class SceneManager;
}

namespace scenes {

// Index 0 is "main", the match; further scenes follow.
void RegisterAll(engine::SceneManager& manager);

}  // namespace scenes
