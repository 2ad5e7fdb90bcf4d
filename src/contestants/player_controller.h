// The local player's driver: the joystick's two axes become the character's heading, the first
// tap on the home screen starts the match, and three desktop keys help testing.
#pragma once

#include "engine/core/component.h"

namespace contestants {

class Character;

class PlayerController : public engine::Component {
public:
    void Awake() override;
    void Update() override;

private:
    Character* _character = nullptr;
};

}  // namespace contestants
