// The game's template objects, each a function that builds one object tree: the character, its
// body models, a hair segment, the pick-ups, the particle bursts, a contestant tag and an
// off-screen indicator.
// Looks and sizes are chosen here; the numbers of the rules come from the tuning file.
#pragma once

#include <memory>
#include <string>

#include "engine/core/prefab.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace scenes {

// Names the physics layers the game uses and keeps hair from pairing with hair.
void DefineLayers();

engine::Prefab CharacterTemplate();
// The dark print a strand leaves on the floor (its second pass), shared by every strand.
std::shared_ptr<engine::Material> HairContactShadowMaterial();
engine::Prefab HairTemplate();
engine::Prefab CollectableTemplate();
engine::Prefab CollectableScissorsTemplate();
// Pooled one-shot bursts, placed and coloured by the pool holder, which then plays them; they
// deactivate themselves once done.
engine::Prefab PickUpBurstTemplate();
engine::Prefab DeathBurstTemplate();
engine::Prefab UiArrowheadTemplate();
// The joystick's ring and knob: round, with smooth edges, drawn in code.
std::shared_ptr<engine::Sprite> JoystickRingSprite();
std::shared_ptr<engine::Sprite> JoystickKnobSprite();
engine::Prefab OffScreenIndicatorTemplate();

// A body model by name ("Round", "Tall", "Squat"); an empty prefab for any other name.
engine::Prefab BodyModel(const std::string& name);

}  // namespace scenes
