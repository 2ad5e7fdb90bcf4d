// The match set up for pictures: every look in play at once around the player, long hair
// trailing as they run round the middle, pick-ups and scissors in view, the joystick shown. The
// same picture every run (fixed seed, steered in code, no bots' choices). No contact reaches the
// rules here: nobody dies or takes a pick-up.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Scene;
}

namespace scenes {

class Showcase : public engine::Component {
public:
    // Score given to everyone once the hair exists (each point is a few segments of hair).
    int score = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int _frame = 0;
};

// The match scene with a player for every look and a Showcase driving it.
void PopulateShowcaseScene(engine::Scene& scene);

}  // namespace scenes
