#include "items/collectable.h"

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"

namespace items {

using match::GameManager;

engine::Collider* Collectable::Collider() const {
    return GetComponent<engine::Collider>();
}

void Collectable::Awake() {
    transform().SetRotation(
        engine::AngleAxis(static_cast<float>(engine::Random::Range(0, 360)), engine::Vectors::up));
}

void Collectable::Update() {
    GameManager* gm = GameManager::Instance();
    if (gm && !_replace && !_collected && glm::length(transform().position()) > gm->MapSize()) {
        _replace = true;
        engine::Tween::Scale(transform(), engine::Vector3(0.0f), 0.35f)
            .SetEase(engine::Ease::InBack)
            .OnComplete([this] { Replace(); });
        if (engine::Collider* c = Collider())
            c->SetEnabled(false);
    }
    transform().Rotate(engine::Vector3(
        0, GameManager::Constants().ScissorsRotationSpeed * engine::Time::deltaTime(), 0));
}

void Collectable::Replace() {
    _replace = false;
    if (_collected)
        return;
    match::SpawnManager* spawner = match::SpawnManager::Instance();
    const engine::Vector3 p = spawner ? spawner->GetClearPosition() : engine::Vector3(0.0f);
    if (engine::Collider* c = Collider())
        c->SetEnabled(true);
    GameManager* gm = GameManager::Instance();
    if (p == engine::Vector3(0.0f) || !gm || gm->State() != GameManager::STATES::GAME) {
        gameObject().SetActive(false);
        return;
    }
    transform().SetPosition(p);
    transform().SetLocalScale(engine::Vector3(0.0f));
    engine::Tween::Scale(transform(), engine::Vector3(1.0f), 0.35f).SetEase(engine::Ease::OutBack);
}

void Collectable::SetColor(const std::shared_ptr<engine::Texture>& texture) {
    if (references.Renderer)
        references.Renderer->material().SetMainTexture(texture);
}

void Collectable::Destroy() {
    // A body's solid capsule and its sensor report their own contacts, and a frame can run
    // several fixed steps before the end-of-frame removal.
    _collected = true;
    if (engine::Collider* c = Collider())
        c->SetEnabled(false);
    gameObject().scene().Destroy(gameObject());
}

}  // namespace items
