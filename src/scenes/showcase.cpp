#include "scenes/showcase.h"

#include <cmath>

#include "contestants/bot_controller.h"
#include "contestants/character.h"
#include "contestants/player_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/joystick.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
#include "scenes/main_scene.h"

namespace scenes {

namespace {

constexpr float kTau = 6.2831853f;
constexpr float kPlayerRadius = 2.5f;
constexpr float kRingRadius = 7.0f;

void Place(contestants::Character& c, const engine::Vector3& p) {
    c.transform().SetPosition(p);
    if (auto* body = c.GetComponent<engine::Rigidbody>())
        body->SetPosition(p);
}

}  // namespace

void SetContacts(bool on);

void Showcase::Start() {
    // Before the hair is first built (the end of the first frame): the strands start where
    // their heads are placed here.
    auto* spawner = match::SpawnManager::Instance();
    if (!spawner)
        return;
    const auto& all = spawner->Characters();
    int bot = 0;
    const int bots = static_cast<int>(all.size()) - 1;
    for (contestants::Character* c : all) {
        if (auto* b = c->GetComponent<contestants::BotController>())
            b->SetEnabled(false);
        if (auto* p = c->GetComponent<contestants::PlayerController>())
            p->SetEnabled(false);
        if (!c->IsIA()) {
            Place(*c, {kPlayerRadius, 0, 0});
            continue;
        }
        const float a = kTau * static_cast<float>(bot++) / static_cast<float>(std::max(bots, 1));
        Place(*c, {kRingRadius * std::cos(a), 0, kRingRadius * std::sin(a)});
    }
    // A few pick-ups and a pair of scissors where the camera looks.
    engine::Transform* container = spawner->references.CollectableContainer;
    if (container) {
        const engine::Vector3 spots[] = {
            {-3, 0, 1.5f}, {4, 0, 3}, {-1, 0, -3.5f}, {1.5f, 0, 5}, {-5, 0, -1}};
        size_t i = 0;
        for (size_t k = 0; k < container->childCount() && i < std::size(spots); ++k)
            if (container->GetChild(k)->gameObject().CompareTag("Collectable"))
                container->GetChild(k)->SetPosition(spots[i++]);
        spawner->references.CollectableScissorsTemplate.Instantiate({-2.5f, 0, 4},
                                                                    engine::Identity(), container);
    }
    if (auto* stick = gameObject().scene().FindObjectOfType<engine::Joystick>(true))
        stick->SetHideWhenReleased(false);
}

void Showcase::Update() {
    ++_frame;
    auto* gm = match::GameManager::Instance();
    auto* spawner = match::SpawnManager::Instance();
    if (!gm || !spawner)
        return;
    if (_frame == 2)
        gm->GameStart();
    if (_frame == 3)
        for (contestants::Character* c : spawner->Characters())
            for (int i = 0; i < score; ++i)
                c->AddScore();
    // Everyone runs round the middle on their own circle, the same way.
    for (contestants::Character* c : spawner->Characters()) {
        if (c->Died())
            continue;
        engine::Vector3 p = c->transform().position();
        p.y = 0.0f;
        const float r = std::max(std::sqrt(p.x * p.x + p.z * p.z), 0.01f);
        const float wanted = c->IsIA() ? kRingRadius : kPlayerRadius;
        const engine::Vector3 out = p / r;
        const engine::Vector3 along(-out.z, 0.0f, out.x);
        c->Translate(glm::normalize(along + out * ((wanted - r) * 0.5f)));
    }
}

// Hair and pick-ups no longer touch bodies while the showcase lasts.
void SetContacts(bool on) {
    const int character = engine::LayerMask::NameToLayer("Character");
    for (const char* other : {"Hair", "Collectable"})
        engine::Physics::IgnoreLayerCollision(character, engine::LayerMask::NameToLayer(other),
                                              !on);
}

void Showcase::OnDestroy() {
    SetContacts(true);
}

void PopulateShowcaseScene(engine::Scene& scene) {
    engine::Random::InitState(2024);
    PopulateMainScene(scene, true);
    SetContacts(false);
    scene.CreateGameObject("Showcase").AddComponent<Showcase>();
}

}  // namespace scenes
