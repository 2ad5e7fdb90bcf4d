// One hair segment: a small trigger body placed directly by its strand every frame. Knows its
// owner so that contacts can tell whose hair was touched; never moves itself.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Rigidbody;
}

namespace contestants {

class Character;

class Hair : public engine::Component {
public:
    void Awake() override;
    void Init(Character& owner) { _owner = &owner; }

    engine::Rigidbody* Rigid() const { return _rigid; }
    Character* Owner() const { return _owner; }

private:
    engine::Rigidbody* _rigid = nullptr;
    Character* _owner = nullptr;
};

}  // namespace contestants
