#include "scenes/showcase.h"

#include <cmath>
#include <iterator>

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

// Everyone runs up the arena in one formation, weaving alike, so every trail lies beside the
// others instead of across them. Places from the player's, in two staggered rows ahead of it and
// one beside it; a bot's trail runs down between the columns of the rows behind.
constexpr float kStartZ = -20.0f;
constexpr engine::Vector3 kFormation[] = {{-4, 0, 0},  {4, 0, 0},  {-6, 0, 5},  {-2, 0, 5},
                                          {2, 0, 5},   {6, 0, 5},  {-8, 0, 10}, {8, 0, 10},
                                          {-4, 0, 15}, {4, 0, 15}, {0, 0, 20}};
// Pick-ups and the scissors ride with the formation, in the lanes between its trails.
constexpr engine::Vector3 kPickUps[] = {
    {-3, 0, 2.5f}, {3, 0, 2}, {-5, 0, -3}, {5, 0, -2.5f}, {-1, 0, -5}};
constexpr engine::Vector3 kScissors{0, 0, 7};

void Place(contestants::Character& c, const engine::Vector3& p) {
    c.transform().SetPosition(p);
    if (auto* body = c.GetComponent<engine::Rigidbody>())
        body->SetPosition(p);
}

}  // namespace

void SetContacts(bool on);

void Showcase::Start() {
    // Before the hair is first built (the end of the first frame): the strands start where
    // their heads are placed here, and no bot gets a coiled head start to lie across the view.
    auto* spawner = match::SpawnManager::Instance();
    if (!spawner)
        return;
    size_t bot = 0;
    for (contestants::Character* c : spawner->Characters()) {
        if (auto* b = c->GetComponent<contestants::BotController>()) {
            b->SetProfile(b->profile(), 0.0f);
            b->SetEnabled(false);
        }
        if (auto* p = c->GetComponent<contestants::PlayerController>())
            p->SetEnabled(false);
        const engine::Vector3 start(0, 0, kStartZ);
        if (!c->IsIA())
            Place(*c, start);
        else
            Place(*c, start + (bot < std::size(kFormation)
                                   ? kFormation[bot]
                                   : engine::Vector3(0, 0, 35.0f + 7.0f * bot)));
        bot += c->IsIA();
    }
    engine::Transform* container = spawner->references.CollectableContainer;
    if (container)
        _scissors = &spawner->references.CollectableScissorsTemplate.Instantiate(
            engine::Vector3(0, 0, kStartZ) + kScissors, engine::Identity(), container);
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
    // Hair of a few lengths, and as many scores on the tags.
    if (_frame == 3) {
        int k = 0;
        for (contestants::Character* c : spawner->Characters()) {
            const int points = score + 2 * (k++ % 4);
            for (int i = 0; i < points; ++i)
                c->AddScore();
        }
    }
    const float t = static_cast<float>(_frame) / 30.0f;
    const engine::Vector3 way = glm::normalize(engine::Vector3(0.12f * std::sin(2.5f * t), 0, 1));
    for (contestants::Character* c : spawner->Characters())
        if (!c->Died())
            c->Translate(way);
    // The pick-ups keep their places ahead of the player.
    const contestants::Character* player = gm->Player();
    engine::Transform* container = spawner->references.CollectableContainer;
    if (!player || !container)
        return;
    engine::Vector3 at = player->transform().position();
    at.y = 0.0f;
    size_t i = 0;
    for (size_t k = 0; k < container->childCount() && i < std::size(kPickUps); ++k)
        if (container->GetChild(k)->gameObject().CompareTag("Collectable"))
            container->GetChild(k)->SetPosition(at + kPickUps[i++]);
    if (_scissors)
        _scissors->transform().SetPosition(at + kScissors);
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
