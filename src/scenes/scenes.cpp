#include "scenes/scenes.h"

#include "engine/core/scene_manager.h"
#include "scenes/demo_scene.h"
#include "scenes/main_scene.h"
#include "ui/widgets_demo.h"

namespace scenes {

void RegisterAll(engine::SceneManager& manager) {
    manager.Register(0, "main", PopulateMainScene);
    manager.Register(1, "demo", PopulateDemo);
    manager.Register(2, "widgets", ui::PopulateWidgetsDemo);
}

}  // namespace scenes
