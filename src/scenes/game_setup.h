// Puts together an engine that can run the game: its systems in frame order and its scenes.
// Shared by the game's start-up and the tests, so both run exactly the same thing.
#pragma once

namespace engine {
class Engine;
}

namespace scenes {

// Input, interface and physics systems, in the order the frame needs them, and every scene.
void SetUpGame(engine::Engine& engine);

}  // namespace scenes
