/*
 * Gives the scene its score popups and coloured particle bursts from object pools. GetScoring
 * leaves placing and starting to the caller, while the static burst calls go through the current
 * instance, choose a pool, then place, colour and play the burst. Without an instance, bursts are
 * quietly skipped.
 */
#include "match/pool_manager.h"

#include "contestants/character.h"
#include "engine/core/log.h"
#include "engine/fx/particle_system.h"
#include "engine/render/renderer.h"
#include "items/collectable.h"
#include "items/scoring.h"
#include "match/object_pool.h"

namespace match {

namespace {

// What a pick-up reads as from afar: its material's tint times the mean of its texture.
engine::Color PickUpColor(const items::Collectable& pickUp) {
    const engine::Renderer* r = pickUp.references.Renderer;
    if (!r)
        return engine::Color::white();
    const engine::Material& m = r->renderMaterial();
    engine::Color c = m.color();
    // Averages the red, green and blue of four-byte pixels and ignores their alpha. Two pixels
    // with red 255 and 0 sum to 255; n is 2 * 255 = 510, so the mean red is 0.5 and halves the
    // tint's red.
    if (const auto texture = m.mainTexture(); texture && !texture->pixels().empty()) {
        const std::vector<uint8_t>& px = texture->pixels();
        float sum[3] = {0, 0, 0};
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            for (int k = 0; k < 3; ++k)
                sum[k] += px[i + static_cast<size_t>(k)];
        const float n = static_cast<float>(px.size() / 4) * 255.0f;
        c = c * engine::Color(sum[0] / n, sum[1] / n, sum[2] / n, 1.0f);
    }
    // The tint's own alpha is dropped so that the burst starts opaque.
    c.a = 1.0f;
    return c;
}

}  // namespace

void PoolManager::Awake() {
    _instance = this;
}

void PoolManager::OnDestroy() {
    // Leaves _instance alone if another holder has replaced this one.
    if (_instance == this)
        _instance = nullptr;
}

items::Scoring* PoolManager::GetScoring() {
    // Unlike the optional burst pools, a missing popup pool is logged as an error.
    if (!references.ScoringPool) {
        engine::Log::Error("pool holder '{}' has no popup pool", name());
        return nullptr;
    }
    return references.ScoringPool->GetNext<items::Scoring>("score popup");
}

engine::ParticleSystem* PoolManager::PlayBurst(Burst kind, const engine::Vector3& position,
                                               const engine::Color& color) {
    if (!_instance)
        return nullptr;
    const EditorReferences& r = _instance->references;
    ObjectPool* pool = kind == Burst::PickUp ? r.PickUpBurstPool : r.DeathBurstPool;
    // Null also covers a pool that cannot grow and a template without a particle system; GetNext
    // logs those itself.
    auto* burst = pool ? pool->GetNext<engine::ParticleSystem>("particle system") : nullptr;
    if (!burst)
        return nullptr;
    burst->transform().SetPosition(position);
    burst->startColor = color;
    // The same colour at zero alpha, so the burst fades out without changing hue. Both colours are
    // set before Play, as a pooled burst still carries those of its last use.
    burst->endColor = engine::Color(color.r, color.g, color.b, 0.0f);
    burst->Play();
    return burst;
}

void PoolManager::PlayPickUpBurst(const items::Collectable& pickUp) {
    // Raised half a unit above the pick-up's origin; the death burst is raised a full unit.
    PlayBurst(Burst::PickUp, pickUp.transform().position() + engine::Vector3(0, 0.5f, 0),
              PickUpColor(pickUp));
}

void PoolManager::PlayDeathBurst(const contestants::Character& character) {
    PlayBurst(Burst::Death, character.transform().position() + engine::Vector3(0, 1.0f, 0),
              character.SkinData().Color);
}

}  // namespace match
