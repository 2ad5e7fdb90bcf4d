/*
 * Builds materials from a shader and a property list, and answers lookups by name with a fallback
 * for what is absent. Construction and SetShader both replace a null shader with "Lit", and
 * renderQueue relies on that when it asks the shader.
 */
#include "engine/render/material.h"

#include <atomic>

namespace engine {

static uint64_t NextMaterialId() {
    // Atomic, so materials made on different threads get different ids; counting starts at 1.
    static std::atomic<uint64_t> next{1};
    return next++;
}

Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : _name(std::move(name)),
      _id(NextMaterialId()),
      _shader(shader ? std::move(shader) : Shader::Find("Lit")) {
    _properties.SetColor("_Color", Color::white());
    _properties.SetTexture("_MainTex", Texture::White());
}

Material::Material(const Material& other)
    : _name(other._name),
      _id(NextMaterialId()),
      _shader(other._shader),
      _properties(other._properties),
      _renderQueue(other._renderQueue) {}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    _shader = shader ? std::move(shader) : Shader::Find("Lit");
}

Color Material::GetColor(std::string_view name, const Color& fallback) const {
    const Color* c = _properties.FindColor(name);
    return c ? *c : fallback;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    // An empty slot samples white, so a cleared texture never reads garbage.
    _properties.SetTexture(name, t ? std::move(t) : Texture::White());
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    const std::shared_ptr<Texture>* t = _properties.FindTexture(name);
    // Null means the name was never set; a texture cleared through SetTexture comes back as the
    // white one.
    return t ? *t : nullptr;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const float* f = _properties.FindFloat(name);
    return f ? *f : fallback;
}

bool Material::HasProperty(std::string_view name) const {
    return _properties.FindColor(name) || _properties.FindTexture(name) ||
           _properties.FindFloat(name);
}

int Material::renderQueue() const {
    // Any negative value defers to the shader: with -1 the shader's queue is returned, while 0
    // counts as the material's own.
    return _renderQueue >= 0 ? _renderQueue : _shader->renderQueue();
}

std::shared_ptr<Material> Material::Default() {
    // Built on the first call and then shared, so a change made through the returned pointer shows
    // for every holder.
    static std::shared_ptr<Material> material =
        std::make_shared<Material>(Shader::Find("Lit"), "Default-Material");
    return material;
}

}  // namespace engine
