// The blades a character shows while it holds the scissors power: they snip open and shut and cut
// every rival strand they touch. Never cut their own character's hair or a dead rival's.
#pragma once

#include "engine/core/component.h"

namespace contestants {
class Character;
}

namespace items {

class Scissors : public engine::Component {
public:
    struct EditorReferences {
        engine::Transform* Scissor = nullptr;  // the moving blade
    };
    EditorReferences references;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    int way() const { return _way; }

private:
    int _way = 1;
    contestants::Character* _owner = nullptr;
};

}  // namespace items
