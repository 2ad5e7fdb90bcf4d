// Holds the pools of short-lived objects the scene hands out: the score popups and the particle
// bursts. One per scene; never frees what it hands out (popups and bursts free themselves). The
// bursts are only looks: they never touch the rules, the event log or the shared random stream.
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class ParticleSystem;
}
namespace items {
class Collectable;
class Scoring;
}  // namespace items
namespace contestants {
class Character;
}

namespace match {

class ObjectPool;

class PoolManager : public engine::Component {
public:
    struct EditorReferences {
        ObjectPool* ScoringPool = nullptr;
        // Optional: a scene without them plays no bursts.
        ObjectPool* PickUpBurstPool = nullptr;
        ObjectPool* DeathBurstPool = nullptr;
    };
    EditorReferences references;

    static PoolManager* Instance() { return _instance; }

    void Awake() override;
    void OnDestroy() override;

    // A free popup, activated, for the caller to place and start; null (logged) when the pool
    // is missing or its template has no popup.
    items::Scoring* GetScoring();

    enum class Burst { PickUp, Death };
    // Plays a free burst of `kind` at `position` in `color` and returns it; null when the scene
    // has no pool holder or no pool of that kind.
    static engine::ParticleSystem* PlayBurst(Burst kind, const engine::Vector3& position,
                                             const engine::Color& color);
    // A short burst in the pick-up's colour where it lies.
    static void PlayPickUpBurst(const items::Collectable& pickUp);
    // A larger burst in the look's colour where the contestant stands.
    static void PlayDeathBurst(const contestants::Character& character);

private:
    static inline PoolManager* _instance = nullptr;
};

}  // namespace match
