// The match set up for pictures: every look in play at once around the player, their hair
// trailing side by side as they run up the arena in formation, pick-ups and scissors in view, the
// joystick shown. The same picture every run (fixed seed, steered in code, no bots' choices). No
// contact reaches the rules here: nobody dies or takes a pick-up.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class Scene;
}

namespace scenes {

class Showcase : public engine::Component {
public:
    // Score given to everyone once the hair exists (each point is a few segments of hair).
    int score = 4;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int _frame = 0;
    engine::Ref<engine::GameObject> _scissors;
};

// The match scene with a player for every look and a Showcase driving it.
void PopulateShowcaseScene(engine::Scene& scene);

}  // namespace scenes
