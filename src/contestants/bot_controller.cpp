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
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"

namespace contestants {

using match::GameManager;

void BotController::Awake() {
    _character = GetComponent<Character>();
    _collectableLayerMask = engine::LayerMask::GetMask({"Collectable"});
    // Room for a crowded look-ahead and search from the start, so that play does not grow them.
    constexpr size_t kRoom = 256;
    _hits.reserve(kRoom);
    _found.reserve(kRoom);
    _candidates.reserve(kRoom);
    _pointToReach = transform().position();
}

void BotController::Update() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->State() == GameManager::STATES::HOME || !_character)
        return;
    const match::Constants& c = GameManager::Constants();
    if (_lastCheckTime == 0.0f) {
        _lastCheckTime = engine::Time::time();
        _playStart = _lastCheckTime;
        _nextCheckTime = engine::Random::Range(ReactionMin(c), ReactionMax(c));
    }
    CheckAhead();
    Pursue();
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
    _nextCheckTime = engine::Random::Range(ReactionMin(c), ReactionMax(c));
    engine::Transform* rotator = _character->Rotator();
    if (!rotator)
        return;
    const engine::Vector3 p = transform().position();
    engine::Physics::BoxCastAll(p, kBoxHalfExtents, rotator->rotation(), rotator->forward(),
                                _profile.LookAhead, engine::LayerMask::kEverything, _hits);
    for (const engine::RaycastHit& hit : _hits) {
        const Hair* h = hit.collider ? hit.collider->gameObject().GetComponent<Hair>() : nullptr;
        if (!h || h->Owner() == _character)
            continue;
        _pointToReach = p + _profile.Swerve * hit.normal;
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
        // Early on, a bot with a home time wanders only where it is the nearest one.
        for (int tries = 0; spawner && InHomeTime() && !Claims(_pointToReach) && tries < 8; ++tries)
            _pointToReach = spawner->GetRandomPosition();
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
    for (size_t i = 0; i < _found.size(); ++i)
        _candidates.push_back({glm::distance(p, _found[i]->transform().position()),
                               static_cast<uint32_t>(i), _found[i]});
    // Nearest first. Distances within half a unit of each other may come in any order; comparing
    // rounded differences would say so but is not a valid ordering for a sort, so the exact
    // distances decide, which is one of the orders allowed. Equal distances keep the search's
    // order (a stable sort's), through the index: an in-place sort needs no buffer.
    std::sort(_candidates.begin(), _candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
    });
    const float coeff = _profile.Appetite >= 0.0f
                            ? _profile.Appetite
                            : GameManager::Constants().IACheckTargetRandomCoeff;
    for (const auto& [distance, order, col] : _candidates) {
        if (distance < kMinPickupDistance)
            continue;
        if (InHomeTime() && !Claims(col->transform().position()))
            continue;
        if (engine::Random::value() <= coeff)
            return col->transform().position();
    }
    return engine::Vector3(0.0f);
}

void BotController::OnSpawn() {
    const match::Constants& c = GameManager::Constants();
    // A difficulty's share of the head start; the whole of it draws exactly as before.
    const int most =
        _headStartShare == 1.0f
            ? c.EnnemySpawnScoreMax
            : std::max(1, static_cast<int>(std::lround(static_cast<float>(c.EnnemySpawnScoreMax) *
                                                       _headStartShare)));
    const int n = engine::Random::Range(0, most);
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

void BotController::SetProfile(const match::BotProfile& profile, float headStartShare) {
    _profile = profile;
    _headStartShare = headStartShare;
}

float BotController::ReactionMin(const match::Constants& c) const {
    return _profile.ReactionMin >= 0.0f ? _profile.ReactionMin : c.IACheckAheadTimeMin;
}

float BotController::ReactionMax(const match::Constants& c) const {
    return _profile.ReactionMax >= 0.0f ? _profile.ReactionMax : c.IACheckAheadTimeMax;
}

const Character* BotController::NearestRival(float radius) const {
    const match::SpawnManager* spawner = match::SpawnManager::Instance();
    if (!spawner)
        return nullptr;
    const engine::Vector3 p = transform().position();
    const Character* nearest = nullptr;
    float best = radius;
    for (const Character* other : spawner->Characters()) {
        if (other == _character || other->Died())
            continue;
        const engine::Vector3 d = other->transform().position() - p;
        const float distance = std::hypot(d.x, d.z);
        if (distance < best) {
            best = distance;
            nearest = other;
        }
    }
    return nearest;
}

bool BotController::PathIsClear(const engine::Vector3& from, const engine::Vector3& to) {
    engine::Vector3 d = to - from;
    d.y = 0.0f;
    const float length = glm::length(d);
    if (length < 1e-3f)
        return true;
    const engine::Vector3 dir = d / length;
    const engine::Quaternion facing = engine::LookRotation(dir);
    engine::Physics::BoxCastAll(from, kPathHalfExtents, facing, dir, length,
                                engine::LayerMask::kEverything, _hits);
    for (const engine::RaycastHit& hit : _hits) {
        const Hair* h = hit.collider ? hit.collider->gameObject().GetComponent<Hair>() : nullptr;
        if (h && h->Owner() && h->Owner() != _character && !h->Owner()->Died())
            return false;
    }
    return true;
}

bool BotController::InHomeTime() const {
    return _profile.HomeTime > 0.0f && engine::Time::time() - _playStart < _profile.HomeTime;
}

bool BotController::Claims(const engine::Vector3& point) const {
    const engine::Vector3 d = point - transform().position();
    const float mine = d.x * d.x + d.z * d.z;
    if (const match::SpawnManager* spawner = match::SpawnManager::Instance())
        for (const Character* other : spawner->Characters()) {
            if (other == _character || other->Died())
                continue;
            const engine::Vector3 e = point - other->transform().position();
            if (e.x * e.x + e.z * e.z < mine)
                return false;
        }
    return true;
}

float BotController::OwnHairLength() const {
    const CharacterHair* hair = _character->GetCharacterHair();
    if (!hair || hair->hairList().empty())
        return 0.0f;
    return static_cast<float>(hair->hairList()[0].size()) * GameManager::Constants().HairGap;
}

void BotController::Pursue() {
    const bool hunts = _profile.Hunts();
    if ((!hunts && _profile.KeepAway <= 0.0f) || _ahead)
        return;
    const float now = engine::Time::time();
    if (now < _nextPursuitTime)
        return;
    const match::Constants& c = GameManager::Constants();
    _nextPursuitTime = now + engine::Random::Range(ReactionMin(c), ReactionMax(c));
    const engine::Vector3 p = transform().position();
    GameManager* gm = GameManager::Instance();
    const float inside = (gm ? gm->MapSize() : c.MapSize) - 2.0f;
    auto steerTo = [&](engine::Vector3 aim) {
        aim.y = 0.0f;
        if (const float r = glm::length(aim); r > inside && r > 0.0f)
            aim *= inside / r;
        _pointToReach = aim;
        _noMoveCount = 0;
    };

    // A coward first backs off from whoever comes too near.
    if (_profile.KeepAway > 0.0f)
        if (const Character* near = NearestRival(_profile.KeepAway)) {
            engine::Vector3 away = p - near->transform().position();
            away.y = 0.0f;
            steerTo(p + engine::Normalized(away) * _profile.KeepAway);
            return;
        }
    // Hunting waits for the home time to end: the field spreads out before anyone gives chase.
    if (!hunts || InHomeTime())
        return;
    const bool armed = _character->ScissorsEffect();
    if ((_profile.HuntWithScissorsOnly && !armed) || OwnHairLength() > _profile.HuntGiveUp)
        return;
    const Character* prey = NearestRival(_profile.HuntRadius);
    if (!prey)
        return;
    if (armed) {
        // With the blades out, go for the hair just behind the rival's head: the deepest cut.
        const CharacterHair* hair = prey->GetCharacterHair();
        if (hair && !hair->hairList().empty() && !hair->hairList()[0].empty()) {
            const auto& strand = hair->hairList()[0];
            const size_t at = std::min(strand.size() - 1,
                                       static_cast<size_t>(std::max(0, c.ScissorsCutIndexMax + 2)));
            steerTo(hair->SegmentPosition(0, at));
        }
        return;
    }
    // Head it off: where it will be by the time we get there, and a little further along its
    // way, so that it runs into the hair we lay across its path; never through hair that kills.
    const engine::Vector3 q = prey->transform().position();
    const engine::Vector3 v = prey->Rigid() ? prey->Rigid()->velocity() : engine::Vector3(0.0f);
    const float speed = std::max(c.BaseSpeed, 1.0f);
    const float t = std::min(glm::distance(p, q) / speed, 2.0f);
    const engine::Vector3 heading = engine::Normalized(engine::Vector3(v.x, 0.0f, v.z));
    const engine::Vector3 aim =
        q + engine::Vector3(v.x, 0.0f, v.z) * t + heading * _profile.HuntLead;
    if (PathIsClear(p, aim))
        steerTo(aim);
}

}  // namespace contestants
