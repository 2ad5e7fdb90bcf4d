// The match scene: floor, rim, camera rig, light, managers, screens and the containers the
// spawner fills. Built in code from the templates and the two data files.
#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace scenes {

// Where the data files are read from: the folder holding tuning.json and skins.json.
void SetAssetsDirectory(const std::string& directory);
const std::string& AssetsDirectory();

// Loads and checks the tuning record and the look catalogue; empty on success, otherwise the one
// line that names the file and field at fault.
std::string CheckContent();

void PopulateMainScene(engine::Scene& scene);

}  // namespace scenes
