/*
 * Hands the manager one populate function per scene; no scene is built here.
 */
#include "scenes/scenes.h"

#include "engine/core/scene_manager.h"
#include "scenes/demo_scene.h"
#include "scenes/main_scene.h"
#include "scenes/showcase.h"
#include "ui/widgets_demo.h"

namespace scenes {

void RegisterAll(engine::SceneManager& manager) {
    // PopulateMainScene also accepts a second argument, so a lambda fixes the one-argument call.
    manager.Register(0, "main", [](engine::Scene& s) { PopulateMainScene(s); });
    manager.Register(1, "demo", PopulateDemo);
    manager.Register(2, "widgets", ui::PopulateWidgetsDemo);
    manager.Register(3, "showcase", PopulateShowcaseScene);
}

}  // namespace scenes
