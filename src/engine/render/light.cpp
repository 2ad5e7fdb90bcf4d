/*
 * Keeps one process-wide list of raw light pointers, which lights join when enabled and leave when
 * disabled or destroyed.
 */
#include "engine/render/light.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<Light*>& Registry() {
    static std::vector<Light*> lights;
    return lights;
}

void Unregister(Light* l) {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), l), all.end());
}

}  // namespace

Light::~Light() {
    // Erasing an absent pointer changes nothing, so this also works after OnDisable has already
    // removed the light.
    Unregister(this);
}

void Light::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end())
        all.push_back(this);
}

void Light::OnDisable() {
    Unregister(this);
}

const std::vector<Light*>& Light::allLights() {
    return Registry();
}

}  // namespace engine
