#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace engine {

namespace {

std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

void Unregister(Renderer* r) {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), r), all.end());
}

}  // namespace

Renderer::~Renderer() {
    Unregister(this);
}

void Renderer::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end())
        all.push_back(this);
}

void Renderer::OnDisable() {
    Unregister(this);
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
        auto instance = std::make_shared<Material>(source);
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
