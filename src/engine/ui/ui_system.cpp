/*
 * Drives canvas layout and then pointer dispatch for the active scene, and clears the event system
 * whichever scene unloads.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

namespace engine {

void UiSystem::PollInput() {
    if (!_engine->scenes().hasActiveScene())
        return;
    Scene& scene = _engine->activeScene();
    Canvas::UpdateCanvases(scene);
    _eventSystem.Process(scene);
}

void UiSystem::SceneUnloading(Scene&) {
    _eventSystem.Clear();
}

}  // namespace engine
