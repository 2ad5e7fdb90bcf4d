#include "scenes/scenes.h"

#include "engine/core/scene_manager.h"

namespace scenes {

void RegisterAll(engine::SceneManager& manager) { manager.Register(0, "main", {}); }

}  // namespace scenes
