// A bot's driver: walks toward a target (a chosen pick-up or a random spot), swerves from rival
// hair seen ahead, gets unstuck, and takes a random head start, coiled at its feet, once its hair
// exists.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

#include "engine/physics/physics.h"
#include "match/bot_profiles.h"

namespace match {
struct Constants;
}

namespace contestants {

class Character;
class CharacterHair;

class BotController : public engine::Component {
public:
    // Fixed by the bot's design (the look-ahead's length and the swerve are the profile's; the
    // plain profile's are 4 and 6).
    static constexpr engine::Vector3 kBoxHalfExtents{2.0f, 0.0f, 1.0f};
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

    // The personality (the plain logic until set) and the difficulty's share of the head start.
    void SetProfile(const match::BotProfile& profile, float headStartShare = 1.0f);
    const match::BotProfile& profile() const { return _profile; }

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
    float ReactionMin(const match::Constants& c) const;
    float ReactionMax(const match::Constants& c) const;
    // The profile's behaviours beyond the plain logic: hunting and keeping away.
    void Pursue();
    const Character* NearestRival(float radius) const;
    // No living rival's hair on the straight way from `from` to `to`, a body wide.
    bool PathIsClear(const engine::Vector3& from, const engine::Vector3& to);
    float OwnHairLength() const;
    // The profile's home time: the first seconds of play, in which the bot keeps to the part of
    // the arena nearer to it than to any rival.
    bool InHomeTime() const;
    bool Claims(const engine::Vector3& point) const;
    float _playStart = 0.0f;
    static constexpr engine::Vector3 kPathHalfExtents{0.8f, 0.0f, 0.5f};

    match::BotProfile _profile;
    float _headStartShare = 1.0f;
    float _nextPursuitTime = 0.0f;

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
    struct Candidate {
        float distance;
        uint32_t order;  // place in the search's results
        engine::Collider* collider;
    };
    std::vector<Candidate> _candidates;
};

}  // namespace contestants
