/*
 * Keeps the list of enrolled hair and runs one pass over those of a scene that have segments. The
 * pass goes in stages over the whole group: the fall, then one batched follow and tube refresh,
 * then placing, then growth. Both lists hold plain pointers, so a hair must be withdrawn before it
 * is destroyed.
 */
#include "contestants/hair_system.h"

#include <algorithm>

#include "contestants/character_hair.h"
#include "engine/core/engine.h"
#include "engine/core/float4.h"
#include "engine/core/game_object.h"
#include "engine/time/time.h"

namespace contestants {

HairSystem* HairSystem::Current() {
    return engine::Engine::HasCurrent() ? engine::Engine::Current().GetSystem<HairSystem>()
                                        : nullptr;
}

void HairSystem::AfterFixedSteps(engine::Scene& scene) {
    Pass(scene, engine::Time::deltaTime());
}

void HairSystem::Pass(const engine::Scene& scene, float dt) {
    // Hair lying on the floor makes denormal squared lengths, a hundred cycles each.
    const engine::ScopedFlushDenormals flush;
    _due.clear();
    for (CharacterHair* h : _enrolled) {
        if (&h->gameObject().scene() != &scene || h->hairList().empty())
            continue;
        h->Fall(dt);
        _due.push_back(h);
    }
    CharacterHair::FollowAndRefreshTubes(_due);
    // Placing needs the followed chains, and all hair is placed before any of it grows.
    for (CharacterHair* h : _due)
        h->PlaceSegments();
    for (CharacterHair* h : _due)
        h->GrowAhead();
}

void HairSystem::Enrol(CharacterHair& hair) {
    if (std::find(_enrolled.begin(), _enrolled.end(), &hair) == _enrolled.end())
        _enrolled.push_back(&hair);
}

void HairSystem::Withdraw(CharacterHair& hair) {
    _enrolled.erase(std::remove(_enrolled.begin(), _enrolled.end(), &hair), _enrolled.end());
}

}  // namespace contestants
