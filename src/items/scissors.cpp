/*
 * Swings a blade between 0 and 25 degrees about y and turns trigger contacts with rival hair into
 * cuts. The owner found in Awake is what tells a rival's strand from its own, and it is credited
 * in both the cut and the event. The swing is independent of the cutting: contacts are handled at
 * any blade angle.
 */
#include "items/scissors.h"

#include <algorithm>
#include <cmath>

#include "contestants/character.h"
#include "contestants/hair.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "match/game_manager.h"
#include "match/match_events.h"
#include "match/pool_manager.h"

namespace items {

void Scissors::Awake() {
    _owner = gameObject().GetComponentInParent<contestants::Character>();
}

void Scissors::Update() {
    if (!references.Scissor)
        return;
    const engine::Vector3 target = _way == -1 ? engine::Vector3(0.0f) : engine::Vector3(0, 25, 0);
    // Capped at 1 so that a long frame lands on the target instead of swinging past it.
    const float t = std::min(
        match::GameManager::Constants().ScissorsCutAnimSpeed * engine::Time::deltaTime(), 1.0f);
    engine::Transform& blade = *references.Scissor;
    // The blade's angles stay within 0..25, so reading them back as 0..360 needs no unwrapping
    // beyond the small negative side.
    engine::Vector3 current = blade.localEulerAngles();
    for (int i = 0; i < 3; ++i)
        if (current[i] > 180.0f)
            current[i] -= 360.0f;
    blade.SetLocalEulerAngles(current + (target - current) * t);
    engine::Vector3 now = blade.localEulerAngles();
    if (now.y > 180.0f)
        now.y -= 360.0f;
    // Easing covers a fraction of the remaining gap, so the target is approached but hardly ever
    // met exactly; the half degree decides the turn. With t = 0.2 from 0, the angle goes 5, 9,
    // 12.2 and passes 24.5 on the 18th frame.
    if (std::abs(now.y - target.y) < 0.5f)
        _way = -_way;
}

void Scissors::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Hair"))
        return;
    contestants::Hair* hair = other.gameObject().GetComponent<contestants::Hair>();
    if (!hair || !hair->Owner() || hair->Owner() == _owner)
        return;
    if (hair->Owner()->Died())
        return;
    // Where the blades bite: a spray of steel sparks (only looks; the pool's own random stream).
    match::PoolManager::PlayBurst(match::PoolManager::Burst::PickUp,
                                  hair->transform().position() + engine::Vector3(0, 0.3f, 0),
                                  engine::Color(0.92f, 0.96f, 1.0f));
    // Taken before the cut, so the event does not have to reach the victim through the strand
    // afterwards.
    contestants::Character& victim = *hair->Owner();
    victim.Cut(*hair, _owner);
    match::MatchEvents::Emit(match::CutMade{_owner, victim});
}

}  // namespace items
