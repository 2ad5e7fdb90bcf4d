// A small particle system: one burst of particles with a speed, a lifetime, a size and a colour
// over life, simulated in Update and drawn by the renderer as camera-facing quads when there is
// one. No physics, and it never draws from the game's shared random stream.
#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct Particle {
    Vector3 position;  // world space
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 1.0f;  // seconds the system runs
        bool playOnAwake = true;
        float gravity = 0.0f;  // units per second squared, downward
    } main;
    int burstCount = 20;
    float startSpeedMin = 2.0f, startSpeedMax = 5.0f;
    float lifetimeMin = 0.4f, lifetimeMax = 0.9f;
    float startSize = 0.4f, endSize = 0.0f;
    Color startColor = Color::white();
    Color endColor = Color(1, 1, 1, 0);

    ~ParticleSystem() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Emits the burst now (again if already playing).
    void Play();
    void Stop();
    bool isPlaying() const { return _playing; }
    const std::vector<Particle>& particles() const { return _particles; }
    // Size and colour of a particle at its age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    // Every enabled system on an active object, in order of enabling (for the renderer).
    static const std::vector<ParticleSystem*>& allSystems();

private:
    std::vector<Particle> _particles;
    float _elapsed = 0.0f;
    bool _playing = false;
};

}  // namespace engine
