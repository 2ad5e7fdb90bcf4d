// A bare arena: the match controller and the spawner with the game's own templates, a floor and
// one plain look, but no screens, camera or content files. For tests, benchmarks and tools that
// drive a match by hand; never part of the shipped scene list.
#pragma once

#include "match/constants.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace scenes {

void BuildArena(engine::Scene& scene, const match::Constants& constants);
// The systems an arena needs, in frame order, and the arena as scene 0 "arena" (not loaded).
void SetUpArena(engine::Engine& engine, const match::Constants& constants);

}  // namespace scenes
