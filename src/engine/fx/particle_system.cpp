#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/time/time.h"

namespace engine {

namespace {

std::vector<ParticleSystem*>& Registry() {
    static std::vector<ParticleSystem*> systems;
    return systems;
}

void Unregister(ParticleSystem* s) {
    std::erase(Registry(), s);
}

// The systems' own stream (xorshift32): a burst must not shift the shared generator, or a seed
// would replay a different match depending on which effects played.
uint32_t g_state = 0x9E3779B9u;

float Unit() {
    g_state ^= g_state << 13;
    g_state ^= g_state >> 17;
    g_state ^= g_state << 5;
    return static_cast<float>(g_state >> 8) * (1.0f / 16777215.0f);
}

float Range(float min, float max) {
    return min + (max - min) * Unit();
}

Vector2 InsideUnitCircle() {
    for (;;) {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y <= 1.0f)
            return p;
    }
}

}  // namespace

ParticleSystem::~ParticleSystem() {
    Unregister(this);
}

const std::vector<ParticleSystem*>& ParticleSystem::allSystems() {
    return Registry();
}

void ParticleSystem::OnEnable() {
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
        Registry().push_back(this);
    // Room for a burst before the first one: a pooled system is enabled once when it is made,
    // during loading, and then plays in the match without growing.
    _particles.reserve(static_cast<size_t>(std::max(burstCount, 0)));
    if (main.playOnAwake)
        Play();
}

void ParticleSystem::OnDisable() {
    Unregister(this);
}

void ParticleSystem::Play() {
    _particles.clear();
    _particles.reserve(static_cast<size_t>(std::max(burstCount, 0)));
    _elapsed = 0.0f;
    _playing = true;
    const Vector3 origin = transform().position();
    for (int i = 0; i < std::max(burstCount, 0); ++i) {
        // A direction on the upper half of the unit sphere, so bursts spray up and out.
        const Vector2 d = InsideUnitCircle();
        const float up = std::sqrt(std::max(0.0f, 1.0f - d.x * d.x - d.y * d.y));
        const Vector3 dir = Normalized(Vector3(d.x, up, d.y));
        Particle p;
        p.position = origin;
        p.velocity = dir * Range(startSpeedMin, startSpeedMax);
        p.lifetime = std::max(Range(lifetimeMin, lifetimeMax), 0.01f);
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
