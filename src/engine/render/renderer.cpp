#include "engine/render/renderer.h"

#include <utility>

#include "engine/core/slab_pool.h"
#include "engine/core/transform.h"
#include "engine/render/enabled_list.h"

namespace engine {

auto& Renderer::Registry() {
    static EnabledList<Renderer, &Renderer::_listIndex> listed;
    return listed;
}

// Listed at most once, as its flag says: thousands of pick-ups come and go in a frame, and
// searching the list to learn whether one is there made that quadratic. Leaving searches nothing
// either (EnabledList).
void Renderer::Unlist() {
    if (!_listed)
        return;
    Registry().Remove(*this);
    _listed = false;
}

Renderer::~Renderer() {
    Unlist();
}

void Renderer::OnEnable() {
    if (_listed)
        return;
    Registry().Add(*this);
    _listed = true;
}

void Renderer::OnDisable() {
    Unlist();
}

const std::vector<Renderer*>& Renderer::allRenderers() {
    return Registry().items();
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
