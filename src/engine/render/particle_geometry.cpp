/*
 * Expands point particles into textured quads, finds a sphere that encloses them, and builds two
 * shared materials whose textures are computed pixel by pixel. The geometry functions read the
 * system's particle list and its size and colour lookups, and keep nothing between calls. Each
 * material is made together with its texture on the first request, and the same object is handed
 * out from then on.
 */
#include "engine/render/particle_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/particle_system.h"

namespace engine {

void AppendParticleQuads(const ParticleSystem& system, const Vector3& right, const Vector3& up,
                         std::vector<ParticleVertex>& vertices, std::vector<uint32_t>& indices) {
    static constexpr Vector2 kCorners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Particle& p : system.particles()) {
        const float half = system.SizeOf(p) * 0.5f;
        const Color color = system.ColorOf(p);
        // The buffers may already hold other quads, so indices count from the current end: with 8
        // vertices present, this quad's triangles are 8, 9, 10 and 8, 10, 11.
        const auto first = static_cast<uint32_t>(vertices.size());
        for (const Vector2& c : kCorners)
            vertices.push_back(
                {p.position + (right * c.x + up * c.y) * half, (c + Vector2(1.0f)) * 0.5f, color});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(first + i);
    }
}

void ParticleBounds(const ParticleSystem& system, Vector3& centre, float& radius) {
    const auto& particles = system.particles();
    if (particles.empty()) {
        centre = Vector3(0.0f);
        radius = 0.0f;
        return;
    }
    // Seeded from a real particle, not from zero, which would stretch the box to the world origin.
    Vector3 lo = particles.front().position, hi = lo;
    for (const Particle& p : particles) {
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
    }
    centre = (lo + hi) * 0.5f;
    // Half the largest quad's diagonal covers its corners in any orientation.
    const float size = std::max(std::abs(system.startSize), std::abs(system.endSize));
    // Half the box's diagonal reaches the farthest position. Particles at (0, 0, 0) and (3, 4, 0)
    // with size 1 give 2.5 + 0.7072.
    radius = glm::length(hi - centre) + size * 0.7072f;
}

namespace {

// Opaque in the middle, fading to nothing at the rim, so quads read as round sparks.
std::shared_ptr<Texture> SoftDot() {
    constexpr int kSize = 32;
    auto tex = std::make_shared<Texture>(kSize, kSize, "ParticleDot");
    tex->wrapMode = WrapMode::Clamp;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f,
                        dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Alpha is 1 up to d = 0.5, 0.5 at d = 0.75 and 0 from d = 1, which leaves the
            // texture's corners clear.
            tex->SetPixel(x, y, Color(1, 1, 1, std::clamp((1.0f - d) * 2.0f, 0.0f, 1.0f)));
        }
    return tex;
}

// Full in the middle and easing out to nothing at the rim, like the penumbra of a soft light.
std::shared_ptr<Texture> SoftDisc() {
    constexpr int kSize = 64;
    auto tex = std::make_shared<Texture>(kSize, kSize, "ShadowDisc");
    tex->wrapMode = WrapMode::Clamp;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f,
                        dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
            const float d = std::clamp(std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            const float t = std::clamp((d - 0.4f) / 0.6f, 0.0f, 1.0f);
            // A smoothstep from d = 0.4 to 1: at d = 0.7, t is 0.5 and so is the alpha. Its slope
            // is zero at both ends, so no ring shows where the fade starts or stops.
            tex->SetPixel(x, y, Color(1, 1, 1, 1.0f - t * t * (3.0f - 2.0f * t)));
        }
    return tex;
}

}  // namespace

const std::shared_ptr<Material>& BlobShadowMaterial() {
    // The lambda runs once, on the first call; a later change to the material reaches everyone who
    // holds it.
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Particles"), "BlobShadow");
        m->SetMainTexture(SoftDisc());
        m->SetRenderQueue(RenderQueue::kTransparent - 100);
        return m;
    }();
    return material;
}

const std::shared_ptr<Material>& ParticleMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Particles"), "Particles");
        m->SetMainTexture(SoftDot());
        return m;
    }();
    return material;
}

}  // namespace engine
