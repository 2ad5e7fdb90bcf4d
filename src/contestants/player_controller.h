// The local player's driver: the joystick's two axes become the character's heading, the first
// tap on the home screen (or Return, or a controller's A) starts the match, and three desktop
// keys help testing when allowed.
#pragma once

#include "engine/core/component.h"

namespace contestants {

class Character;

class PlayerController : public engine::Component {
public:
    // The local player is driven by the bots' logic and starts the match by itself (headless
    // matches for testing and balancing).
    static inline bool autopilot = false;
    // The three testing keys: on with --test-keys and in debug builds, never for a player of a
    // release build (Ctrl is a common key on a desktop).
#ifdef NDEBUG
    static inline bool testKeys = false;
#else
    static inline bool testKeys = true;
#endif

    void Awake() override;
    void Update() override;

private:
    bool TapIsOnAButton() const;

    Character* _character = nullptr;
    bool _started = false;
};

}  // namespace contestants
