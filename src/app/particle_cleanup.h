// Self-cleaning one-shot effects: after the particle system's duration the object is destroyed,
// or deactivated so that a pool can hand it out again.
#pragma once

#include "engine/core/component.h"
#include "engine/time/coroutine.h"

namespace app {

class DestroyParticlesOnComplete : public engine::Component {
public:
    void Start() override;
};

class DisableParticlesOnComplete : public engine::Component {
public:
    void OnEnable() override;

private:
    engine::CoroutineHandle _wait;
    engine::Coroutine DisableAfter(float seconds);
};

}  // namespace app
