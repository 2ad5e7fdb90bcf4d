// A service the engine steps inside the frame (physics, input, rendering). Systems are owned by the
// Engine and called in the order they were added; they never own game objects.
#pragma once

namespace engine {

class Scene;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Phase 1: read this frame's input.
    virtual void PollInput() {}
    // Phase 3, once per fixed step, after every FixedUpdate: step and report contacts.
    virtual void FixedStep(float dt) { (void)dt; }
    // Phase 4, every frame after the fixed steps (whether or not one ran) and before every
    // Update: work that follows where the steps left the bodies, for the updates to read (the
    // hair pass).
    virtual void AfterFixedSteps(Scene& scene) { (void)scene; }
    // Phase 9: draw (only when the engine renders).
    virtual void Render() {}
    // Phase 10, after destroys are applied.
    virtual void EndOfFrame() {}
    // A scene is about to be torn down (its objects still exist).
    virtual void SceneUnloading(Scene& scene) { (void)scene; }
};

}  // namespace engine
