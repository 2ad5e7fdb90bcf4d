// Turns a particle system's live particles into quads facing a camera, with each particle's size
// and colour at its age, and holds the one material sprite particles are drawn with. CPU work
// only: never touches GL and never changes the system.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/render_frame.h"

namespace engine {

class ParticleSystem;

// Appends one quad (4 vertices, 6 indices) per live particle, spanned by the camera's world
// `right` and `up`, so that every quad lies parallel to the view plane.
void AppendParticleQuads(const ParticleSystem& system, const Vector3& right, const Vector3& up,
                         std::vector<ParticleVertex>& vertices, std::vector<uint32_t>& indices);

// A sphere around every live quad of the system, for culling; radius 0 when none is alive.
void ParticleBounds(const ParticleSystem& system, Vector3& centre, float& radius);

// "Particles" with a soft round dot as "_MainTex", shared by every system.
const std::shared_ptr<Material>& ParticleMaterial();
// The blob shadows' material: the particle shader with a wide soft disc, drawn before every
// other transparent draw.
const std::shared_ptr<Material>& BlobShadowMaterial();

}  // namespace engine
