// The hair pass as a step of the frame, right after the fixed steps have moved the bodies and
// before every Update: every enabled character's segments fall, their chains are pulled behind
// the heads, the tubes get their points and the segment objects are placed. The drivers' updates
// (swerving from hair ahead, aiming at a rival's hair) then read this frame's hair, and the
// spawner's free-spot test reads it too. One per engine, added with the other systems; the hair
// enrols itself while enabled.
#pragma once

#include <vector>

#include "engine/core/engine_system.h"

namespace contestants {

class CharacterHair;

class HairSystem : public engine::EngineSystem {
public:
    // The current engine's, or null when it has none.
    static HairSystem* Current();

    void AfterFixedSteps(engine::Scene& scene) override;
    // The pass over `scene`'s enrolled hair, as the frame runs it.
    void Pass(const engine::Scene& scene, float dt);

    void Enrol(CharacterHair& hair);
    void Withdraw(CharacterHair& hair);
    const std::vector<CharacterHair*>& enrolled() const { return _enrolled; }

private:
    std::vector<CharacterHair*> _enrolled;  // in the order they were enabled
    std::vector<CharacterHair*> _due;       // this pass's, kept for its room
};

}  // namespace contestants
