#include "contestants/bot_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "contestants/character.h"
#include "contestants/character_hair.h"
#include "contestants/hair.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/time/time.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"

namespace contestants {

using match::GameManager;

void BotController::Awake() {
    _character = GetComponent<Character>();
    _collectableLayerMask = engine::LayerMask::GetMask({"Collectable"});
    _pointToReach = transform().position();
}

void BotController::Update() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->State() == GameManager::STATES::HOME || !_character)
        return;
    const match::Constants& c = GameManager::Constants();
    if (_lastCheckTime == 0.0f) {
        _lastCheckTime = engine::Time::time();
        _nextCheckTime = engine::Random::Range(c.IACheckAheadTimeMin, c.IACheckAheadTimeMax);
    }
    CheckAhead();
    const engine::Vector3 p = transform().position();
    if (glm::length(_pointToReach) > gm->MapSize())
        SetDirection();
    if (glm::distance(p, _pointToReach) <= kArrivalDistance)
        SetDirection();
    if (glm::distance(_lastPosition, p) < kMoveThreshold) {
        NoMove();
    } else {
        _lastPosition = p;
    }
    _currentDirection = engine::Normalized(_pointToReach - p);
    _character->Translate({_currentDirection.x, 0.0f, _currentDirection.z});
}

void BotController::NoMove() {
    ++_noMoveCount;
    if (_noMoveCount > kStuckLimit - 1)
        SetDirection();
}

void BotController::CheckAhead() {
    const match::Constants& c = GameManager::Constants();
    if (engine::Time::time() - _lastCheckTime < _nextCheckTime || _ahead ||
        _character->ScissorsEffect())
        return;
    _lastCheckTime = engine::Time::time();
    _nextCheckTime = engine::Random::Range(c.IACheckAheadTimeMin, c.IACheckAheadTimeMax);
    engine::Transform* rotator = _character->Rotator();
    if (!rotator)
        return;
    const engine::Vector3 p = transform().position();
    engine::Physics::BoxCastAll(p, kBoxHalfExtents, rotator->rotation(), rotator->forward(),
                                kSweepLength, engine::LayerMask::kEverything, _hits);
    for (const engine::RaycastHit& hit : _hits) {
        const Hair* h = hit.collider ? hit.collider->gameObject().GetComponent<Hair>() : nullptr;
        if (!h || h->Owner() == _character)
            continue;
        _pointToReach = p + kEvasionDistance * hit.normal;
        _pointToReach.y = 0.0f;
        _ahead = true;
    }
}

void BotController::SetDirection() {
    _ahead = false;
    const engine::Vector3 v = CheckCollectable();
    if (v == engine::Vector3(0.0f)) {
        match::SpawnManager* spawner = match::SpawnManager::Instance();
        _pointToReach = spawner ? spawner->GetRandomPosition() : engine::Vector3(0.0f);
    } else {
        _pointToReach = v;
    }
    _pointToReach.y = 0.0f;
    _noMoveCount = 0;
}

engine::Vector3 BotController::CheckCollectable() {
    const engine::Vector3 p = transform().position();
    engine::Physics::OverlapSphere(p, kSearchRadius, _found, _collectableLayerMask);
    if (_found.empty())
        return engine::Vector3(0.0f);
    _candidates.clear();
    for (engine::Collider* col : _found)
        _candidates.emplace_back(glm::distance(p, col->transform().position()), col);
    // Nearest first. Distances within half a unit of each other may come in any order; comparing
    // rounded differences would say so but is not a valid ordering for a sort, so the exact
    // distances decide, which is one of the orders allowed.
    std::stable_sort(_candidates.begin(), _candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const float coeff = GameManager::Constants().IACheckTargetRandomCoeff;
    for (const auto& [distance, col] : _candidates) {
        if (distance < kMinPickupDistance)
            continue;
        if (engine::Random::value() <= coeff)
            return col->transform().position();
    }
    return engine::Vector3(0.0f);
}

void BotController::OnSpawn() {
    const match::Constants& c = GameManager::Constants();
    const int n = engine::Random::Range(0, c.EnnemySpawnScoreMax);
    // Laid straight back, a head start of up to a hundred units could lie across a rival's spot
    // and kill it as play begins: it is coiled at the bot's own feet instead, as many pick-ups
    // long as the score it gives.
    CharacterHair* hair = _character->GetCharacterHair();
    if (hair && n > 0) {
        const engine::Vector3 centre = transform().position();
        const float length = static_cast<float>(n * c.CollectableHairCount) * c.HairGap;
        hair->BeginCoil(centre, HeadStartPitch(*hair, centre, length));
    }
    for (int i = 0; i < n; ++i)
        _character->AddScore();
    if (hair)
        hair->EndCoil();
}

float BotController::HeadStartPitch(const CharacterHair& hair, const engine::Vector3& centre,
                                    float length) const {
    // The widest turns that keep the coil kHeadStartClearance away from every rival's body.
    float room = std::numeric_limits<float>::max();
    if (const match::SpawnManager* spawner = match::SpawnManager::Instance())
        for (const Character* other : spawner->Characters()) {
            if (other == _character)
                continue;
            const engine::Vector3 d = other->transform().position() - centre;
            room = std::min(room, std::hypot(d.x, d.z) - kHeadStartClearance);
        }
    float pitch = kMaxCoilPitch;
    while (pitch > kMinCoilPitch && hair.CoilRadius(centre, pitch, length) > room)
        pitch = std::max(kMinCoilPitch, pitch - 0.1f);
    return pitch;
}

}  // namespace contestants
