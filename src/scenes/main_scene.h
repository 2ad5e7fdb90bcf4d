// The match scene: floor, rim, camera rig, light, managers, screens and the containers the
// spawner fills. Built in code from the templates and the two data files.
#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/prefab.h"

namespace engine {
class Scene;
}

namespace scenes {

// The arena floor's colour, which every look's hair must stand out from.
inline constexpr engine::Color kFloorColor{0.42f, 0.72f, 0.46f, 1.0f};

// Where the data files are read from: the folder holding tuning.json and skins.json.
void SetAssetsDirectory(const std::string& directory);
const std::string& AssetsDirectory();

// Loads and checks the tuning record and the look catalogue, and that every body model can hang
// hair; empty on success, otherwise the one line that names the file and field at fault.
std::string CheckContent();

// Whether a character wearing any of `models` (the entries of the catalogue `source`, in order)
// can hang its hair: every model's own CharacterModel sets HairAttachPoint and HairStartPoint, and
// the character template carries no CharacterModel without them, which the hair would find first.
// Empty when sound, otherwise one line naming the model or the template and the missing field.
// Builds the templates, never started, in a scratch engine: for start-up, before the game's own.
std::string CheckHairPoints(const engine::Prefab& characterTemplate,
                            const std::vector<engine::Prefab>& models, const std::string& source);

// With `everyLook`, one contestant for every look of the catalogue in place of the tuning's count
// (the showcase).
void PopulateMainScene(engine::Scene& scene, bool everyLook = false);

}  // namespace scenes
