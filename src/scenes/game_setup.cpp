#include "scenes/game_setup.h"

#include "contestants/hair_system.h"
#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/net/web_request_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "match/bot_names.h"
#include "scenes/scenes.h"
#include "services/audio/audio_system.h"
#include "ui/pause_menu.h"
#include "utils/fake_profile_names.h"

namespace scenes {

void SetUpGame(engine::Engine& engine) {
    // Input first, so the interface dispatches this frame's pointers; physics steps in phase 3,
    // the hair follows the bodies in phase 4.
    engine.AddSystem<engine::InputSystem>();
    engine.AddSystem<engine::UiSystem>(engine);
    // The pause keys after the taps, so a frame that pauses holds still from its start.
    engine.AddSystem<ui::PauseInput>();
    engine.AddSystem<engine::PhysicsWorld>();
    engine.AddSystem<contestants::HairSystem>();
    engine.AddSystem<engine::WebRequestSystem>();
    utils::FakeProfileNames::SetSource(&match::BotNames::GetName);
    // Every button clicks, whichever screen it is on.
    engine::Button::clickFeedback = [] {
        if (auto* audio = services::audio::AudioSystem::Instance())
            audio->Play(services::audio::Sfx::ButtonClick);
    };
    RegisterAll(engine.scenes());
}

}  // namespace scenes
