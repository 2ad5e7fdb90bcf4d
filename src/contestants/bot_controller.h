// A bot's driver: walks toward a target (a chosen pick-up or a random spot), swerves from rival
// hair seen ahead, gets unstuck, and takes a random head start, coiled at its feet, once its hair
// exists.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

#include "engine/physics/physics.h"

namespace contestants {

class Character;
class CharacterHair;

class BotController : public engine::Component {
public:
    // Fixed by the bot's design.
    static constexpr engine::Vector3 kBoxHalfExtents{2.0f, 0.0f, 1.0f};
    static constexpr float kSweepLength = 4.0f;
    static constexpr float kEvasionDistance = 6.0f;
    static constexpr float kSearchRadius = 20.0f;
    static constexpr float kMinPickupDistance = 2.5f;
    static constexpr float kArrivalDistance = 0.75f;
    static constexpr float kMoveThreshold = 0.01f;
    static constexpr int kStuckLimit = 10;
    // The head start's coil: the free distance it keeps from every rival's body, and the range
    // of spacing between its turns (the widest that fits is taken).
    static constexpr float kHeadStartClearance = 12.0f;
    static constexpr float kMaxCoilPitch = 1.5f;
    static constexpr float kMinCoilPitch = 0.6f;

    void Awake() override;
    void Update() override;

    void OnSpawn();
    void SetDirection();
    void CheckAhead();
    engine::Vector3 CheckCollectable();
    void NoMove();

    const engine::Vector3& pointToReach() const { return _pointToReach; }
    bool ahead() const { return _ahead; }
    int noMoveCount() const { return _noMoveCount; }

private:
    float HeadStartPitch(const CharacterHair& hair, const engine::Vector3& centre,
                         float length) const;

    Character* _character = nullptr;
    bool _ahead = false;
    engine::Vector3 _pointToReach{0.0f};
    engine::Vector3 _currentDirection{0.0f};
    engine::Vector3 _lastPosition{0.0f};
    int _noMoveCount = 0;
    uint32_t _collectableLayerMask = 0;
    float _lastCheckTime = 0.0f;
    float _nextCheckTime = 0.0f;
    // Reused query buffers: the look-ahead and the search allocate nothing once warm.
    std::vector<engine::RaycastHit> _hits;
    std::vector<engine::Collider*> _found;
    std::vector<std::pair<float, engine::Collider*>> _candidates;
};

}  // namespace contestants
