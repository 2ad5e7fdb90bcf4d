// Per-renderer overrides of material properties. A renderer keeps a copy; reading it back and
// writing it again is how overrides are changed. Never modifies any Material.
#pragma once

#include <memory>
#include <string_view>

#include "engine/render/material_properties.h"

namespace engine {

class MaterialPropertyBlock {
public:
    void SetColor(std::string_view name, const Color& c) { _properties.SetColor(name, c); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
        _properties.SetTexture(name, t ? std::move(t) : Texture::White());
    }
    void SetFloat(std::string_view name, float v) { _properties.SetFloat(name, v); }

    // The override, or `fallback` when this block does not set it.
    Color GetColor(std::string_view name, const Color& fallback = Color::clear()) const {
        const Color* c = _properties.FindColor(name);
        return c ? *c : fallback;
    }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const {
        const std::shared_ptr<Texture>* t = _properties.FindTexture(name);
        return t ? *t : nullptr;
    }
    float GetFloat(std::string_view name, float fallback = 0.0f) const {
        const float* f = _properties.FindFloat(name);
        return f ? *f : fallback;
    }
    bool HasColor(std::string_view name) const { return _properties.FindColor(name) != nullptr; }
    bool HasTexture(std::string_view name) const {
        return _properties.FindTexture(name) != nullptr;
    }

    bool isEmpty() const { return _properties.empty(); }
    void Clear() { _properties.Clear(); }

    const MaterialProperties& properties() const { return _properties; }

private:
    MaterialProperties _properties;
};

}  // namespace engine
