/*
 * Fills a scene with what a match needs to run: a floor collider, and one object carrying the
 * event hub, the game manager and the spawner. SetUpArena adds the systems and registers
 * BuildArena as a callback that holds its own copy of the constants, so the caller's may be gone
 * when the scene is built. BuildArena then passes the constants to the game manager and the
 * templates and looks to the spawner, which creates the contestants from them in its Start.
 */
#include "scenes/arena_scene.h"

#include <algorithm>

#include "contestants/hair_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_system.h"
#include "match/game_manager.h"
#include "match/match_events.h"
#include "match/spawn_manager.h"
#include "scenes/match_listeners.h"
#include "scenes/prefabs.h"

namespace scenes {

void BuildArena(engine::Scene& s, const match::Constants& constants) {
    DefineLayers();
    engine::GameObject& floor = s.CreateGameObject("GroundCollider");
    floor.SetLayer(engine::LayerMask::NameToLayer("Ground"));
    auto& box = floor.AddComponent<engine::BoxCollider>();
    // Spawn spots lie within MapSize - 2 of the centre, so the floor reaches well past them:
    // MapSize 150 gives a side of 600, while 50 gives 200 and is raised to 400.
    const float side = std::max(400.0f, 4.0f * constants.MapSize);
    box.SetSize({side, 1, side});
    // The box is 1 thick, so lowering its centre by half puts the top face at y = 0, the height at
    // which the spawner places things.
    box.SetCenter({0, -0.5f, 0});
    engine::GameObject& m = s.CreateGameObject("Managers");
    // The rules' record and vibration, as in the match; no screens.
    auto& events = m.AddComponent<match::MatchEvents>();
    ListenForTheRecord(events);
    ListenForVibration(events);
    auto& gm = m.AddComponent<match::GameManager>();
    gm.references.ConstantSO = constants;
    auto& sp = m.AddComponent<match::SpawnManager>();
    sp.references.CharacterTemplate = CharacterTemplate();
    sp.references.HairTemplate = HairTemplate();
    sp.references.CollectableTemplate = CollectableTemplate();
    sp.references.CollectableScissorsTemplate = CollectableScissorsTemplate();
    sp.references.CollectableContainer = &s.CreateGameObject("Collectables").transform();
    match::Skins::SkinDatas look;
    look.Textures.push_back(engine::Texture::White());
    look.Color = engine::Color(1, 0, 0, 1);
    // SpawnPlayers stops with an error if either looks or models are empty. With two equal looks,
    // neither the shuffle nor the wrap by playerID changes what a contestant wears.
    sp.references.Skins.SkinColors = {look, look};
    sp.references.Skins.Models = {BodyModel("Round")};
}

void SetUpArena(engine::Engine& engine, const match::Constants& constants) {
    engine.AddSystem<engine::InputSystem>();
    engine.AddSystem<engine::UiSystem>(engine);
    engine.AddSystem<engine::PhysicsWorld>();
    engine.AddSystem<contestants::HairSystem>();
    engine.scenes().Register(0, "arena",
                             [constants](engine::Scene& s) { BuildArena(s, constants); });
}

}  // namespace scenes
