// Steps every running tween once a frame (phase 6). Owned by the Engine; tweens whose target is
// destroyed stop quietly.
#pragma once

namespace engine {

class TweenManager {
public:
    // Advances every tween by this frame's scaled and unscaled time.
    void Update(float deltaTime, float unscaledDeltaTime);
    // Kills every tween without completing it (scene unload, engine shutdown).
    void Clear();
};

}  // namespace engine
