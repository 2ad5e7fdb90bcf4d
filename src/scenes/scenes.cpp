#include "scenes/scenes.h"

#include "engine/core/scene_manager.h"
#include "engine/render/demo_scene.h"
#include "scenes/main_scene.h"

namespace scenes {

void RegisterAll(engine::SceneManager& manager) {
    manager.Register(0, "main", PopulateMainScene);
    manager.Register(1, "demo", engine::PopulateDemoScene);
}

}  // namespace scenes
