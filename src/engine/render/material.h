// A shader with its property values ("_Color", "_MainTex", ...). Shared by every renderer that
// uses it; a renderer's `material()` is its own copy, and property blocks override per renderer
// without touching either. Plain data; no GL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material_properties.h"
#include "engine/render/shader.h"

namespace engine {

class Material {
public:
    // Starts with "_Color" white and "_MainTex" the white texture. A null shader is "Lit".
    explicit Material(std::shared_ptr<Shader> shader = nullptr, std::string name = "");
    // A copy with the same shader and values, and its own identity.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::string& name() const { return _name; }
    void SetName(std::string_view name) { _name = name; }
    uint64_t id() const { return _id; }

    const std::shared_ptr<Shader>& shader() const { return _shader; }
    void SetShader(std::shared_ptr<Shader> shader);

    void SetColor(std::string_view name, const Color& c) { _properties.SetColor(name, c); }
    // The colour property, or `fallback` when the material has none of that name.
    Color GetColor(std::string_view name, const Color& fallback = Color::white()) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetFloat(std::string_view name, float v) { _properties.SetFloat(name, v); }
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool HasProperty(std::string_view name) const;

    // Shorthands for "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    // The queue this material draws in: its own when set, else its shader's.
    int renderQueue() const;
    void SetRenderQueue(int queue) { _renderQueue = queue; }
    bool transparent() const { return renderQueue() > RenderQueue::kAlphaTest; }

    const MaterialProperties& properties() const { return _properties; }

    // One shared lit white material, the default of renderers that have none.
    static std::shared_ptr<Material> Default();

private:
    std::string _name;
    uint64_t _id;
    std::shared_ptr<Shader> _shader;
    MaterialProperties _properties;
    int _renderQueue = -1;
};

}  // namespace engine
