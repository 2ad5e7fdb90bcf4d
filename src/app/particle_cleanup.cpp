/*
 * Both components time themselves by main.duration of the particle system on their own object and
 * do nothing without one.
 */
#include "app/particle_cleanup.h"

#include "engine/core/scene.h"
#include "engine/fx/particle_system.h"

namespace app {

void DestroyParticlesOnComplete::Start() {
    auto* ps = GetComponent<engine::ParticleSystem>();
    if (!ps)
        return;
    gameObject().scene().Destroy(gameObject(), ps->main.duration);
}

void DisableParticlesOnComplete::OnEnable() {
    auto* ps = GetComponent<engine::ParticleSystem>();
    if (!ps)
        return;
    // A wait still pending from an earlier enable must not cut the new one short.
    StopCoroutine(_wait);
    _wait = StartCoroutine(DisableAfter(ps->main.duration));
}

engine::Coroutine DisableParticlesOnComplete::DisableAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    gameObject().SetActive(false);
}

}  // namespace app
