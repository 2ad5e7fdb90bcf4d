/*
 * Loads the active scene again, its name copied first so it outlives that scene.
 */
#include "app/snippets.h"

#include "engine/core/engine.h"

namespace app {

void Snippets::CALLBACK_BUTTON_RestartGame() {
    engine::Engine& eng = engine::Engine::Current();
    const std::string name = eng.activeScene().name();
    eng.scenes().LoadScene(name);
}

}  // namespace app
