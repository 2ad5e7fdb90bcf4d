#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/slab_pool.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

}  // namespace

// Listed at most once, as its flag says: thousands of pick-ups come and go in a frame, and
// searching the list to learn whether one is there made that quadratic.
void Renderer::Unlist() {
    if (!_listed)
        return;
    auto& all = Registry();
    all.erase(std::find(all.begin(), all.end(), this));
    _listed = false;
}

Renderer::~Renderer() {
    Unlist();
}

void Renderer::OnEnable() {
    if (_listed)
        return;
    Registry().push_back(this);
    _listed = true;
}

void Renderer::OnDisable() {
    Unlist();
}

const std::vector<Renderer*>& Renderer::allRenderers() {
    return Registry();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    _ownsInstance = false;
}

Material& Renderer::material() {
    if (!_ownsInstance) {
        const Material& source = _material ? *_material : *Material::Default();
        // From a pool, as its property lists are: pick-ups make one each, by the hundred.
        auto instance = std::allocate_shared<Material>(SlabAllocator<Material, Material>{}, source);
        instance->SetName(source.name() + " (Instance)");
        _material = std::move(instance);
        _ownsInstance = true;
    }
    return *_material;
}

const Material& Renderer::renderMaterial() const {
    return _material ? *_material : *Material::Default();
}

Matrix4x4 Renderer::RenderMatrix(const Camera& camera) const {
    (void)camera;
    return transform().localToWorldMatrix();
}

}  // namespace engine
