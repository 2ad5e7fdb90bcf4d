// Named shader inputs (colours, textures, floats) shared by Material and MaterialPropertyBlock.
// A handful of entries per material, so flat lists beat maps. Plain data; no GL.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/texture.h"

namespace engine {

class MaterialProperties {
public:
    void SetColor(std::string_view name, const Color& c) { Put(_colors, name, c); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
        Put(_textures, name, std::move(t));
    }
    void SetFloat(std::string_view name, float v) { Put(_floats, name, v); }

    const Color* FindColor(std::string_view name) const { return Find(_colors, name); }
    const std::shared_ptr<Texture>* FindTexture(std::string_view name) const {
        return Find(_textures, name);
    }
    const float* FindFloat(std::string_view name) const { return Find(_floats, name); }

    bool empty() const { return _colors.empty() && _textures.empty() && _floats.empty(); }
    void Clear() {
        _colors.clear();
        _textures.clear();
        _floats.clear();
    }

    const std::vector<std::pair<std::string, Color>>& colors() const { return _colors; }
    const std::vector<std::pair<std::string, std::shared_ptr<Texture>>>& textures() const {
        return _textures;
    }
    const std::vector<std::pair<std::string, float>>& floats() const { return _floats; }

    bool operator==(const MaterialProperties&) const = default;

private:
    std::vector<std::pair<std::string, Color>> _colors;
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> _textures;
    std::vector<std::pair<std::string, float>> _floats;

    template <class V>
    static void Put(std::vector<std::pair<std::string, V>>& list, std::string_view name, V v) {
        for (auto& [k, old] : list)
            if (k == name) {
                old = std::move(v);
                return;
            }
        list.emplace_back(std::string(name), std::move(v));
    }
    template <class V>
    static const V* Find(const std::vector<std::pair<std::string, V>>& list,
                         std::string_view name) {
        for (const auto& [k, v] : list)
            if (k == name)
                return &v;
        return nullptr;
    }
};

}  // namespace engine
