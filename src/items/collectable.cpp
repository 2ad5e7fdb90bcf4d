#include "items/collectable.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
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
    if (references.Model)
        _modelRotation = references.Model->localRotation();
    if (references.Renderer)
        _templateTexture = references.Renderer->renderMaterial().mainTexture();
    TurnAtRandom();
}

void Collectable::TurnAtRandom() {
    transform().SetRotation(
        engine::AngleAxis(static_cast<float>(engine::Random::Range(0, 360)), engine::Vectors::up));
}

void Collectable::Rearm() {
    _replace = false;
    _collected = false;
    _body = nullptr;
    transform().SetLocalScale(engine::Vector3(1.0f));
    if (references.Model)
        references.Model->SetLocalRotation(_modelRotation);
    if (references.Renderer && references.Renderer->hasMaterialInstance())
        references.Renderer->material().SetMainTexture(_templateTexture);
    // The collider comes back where a new one registers (before Awake), as a new one would: the
    // next id, the slot it pops.
    if (engine::Collider* c = Collider()) {
        c->TakeNewId();
        c->SetEnabled(true);
    }
    TurnAtRandom();
}

void Collectable::Start() {
    // The spawner gives a dropped pick-up its body just after making it.
    _body = GetComponent<engine::Rigidbody>();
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
    // At rest the body goes, and the pick-up takes at once the place its slide would end at
    // (a fraction of a millimetre on), so it lies exactly where it would have lain.
    if (engine::Rigidbody* body = _body.get(); body && glm::length(body->velocity()) < kRestSpeed) {
        _body = nullptr;
        transform().SetPosition(body->SlideEnd(engine::Time::fixedDeltaTime()));
        gameObject().scene().Destroy(*body);
    }
    // Only seen: a run without a picture leaves the look still.
    if (references.Model && gameObject().scene().engine().rendering()) {
        // About the pick-up's up axis, whatever tilt the look has of its own.
        const float degrees =
            GameManager::Constants().ScissorsRotationSpeed * engine::Time::deltaTime();
        references.Model->SetLocalRotation(engine::AngleAxis(degrees, engine::Vectors::up) *
                                           references.Model->localRotation());
    }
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
    // The body goes with the pick-up, just before it, so that a recycled pick-up is dropped with
    // a new one.
    // (Asked of the object: a pick-up taken before its Start has not taken its body yet.)
    if (auto* body = GetComponent<engine::Rigidbody>())
        gameObject().scene().Destroy(*body);
    gameObject().scene().Destroy(gameObject());
}

}  // namespace items
