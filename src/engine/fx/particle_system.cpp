#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/time/time.h"

namespace engine {

void ParticleSystem::OnEnable() {
    if (main.playOnAwake)
        Play();
}

void ParticleSystem::Play() {
    _particles.clear();
    _elapsed = 0.0f;
    _playing = true;
    const Vector3 origin = transform().position();
    for (int i = 0; i < std::max(burstCount, 0); ++i) {
        // A direction on the upper half of the unit sphere, so bursts spray up and out.
        const Vector2 d = Random::insideUnitCircle();
        const float up = std::sqrt(std::max(0.0f, 1.0f - d.x * d.x - d.y * d.y));
        const Vector3 dir = Normalized(Vector3(d.x, up, d.y));
        Particle p;
        p.position = origin;
        p.velocity = dir * Random::Range(startSpeedMin, startSpeedMax);
        p.lifetime = std::max(Random::Range(lifetimeMin, lifetimeMax), 0.01f);
        _particles.push_back(p);
    }
}

void ParticleSystem::Stop() {
    _playing = false;
    _particles.clear();
}

void ParticleSystem::Update() {
    if (!_playing)
        return;
    const float dt = Time::deltaTime();
    _elapsed += dt;
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity.y -= main.gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (_elapsed >= main.duration && _particles.empty())
        _playing = false;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return LerpUnclamped(startSize, endSize, Clamp01(p.age / p.lifetime));
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Color::Lerp(startColor, endColor, p.age / p.lifetime);
}

}  // namespace engine
