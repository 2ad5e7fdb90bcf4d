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
#include "engine/core/slab_pool.h"
#include "engine/render/texture.h"

namespace engine {

class MaterialProperties {
public:
    // A property list's memory comes from a pool: materials and blocks are made by the hundred in
    // play (a pick-up's own material), and room for them can then be set aside ahead.
    template <class V>
    using List = std::vector<std::pair<std::string, V>,
                             SlabAllocator<std::pair<std::string, V>, MaterialProperties>>;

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

    const List<Color>& colors() const { return _colors; }
    const List<std::shared_ptr<Texture>>& textures() const { return _textures; }
    const List<float>& floats() const { return _floats; }

    bool operator==(const MaterialProperties&) const = default;

private:
    List<Color> _colors;
    List<std::shared_ptr<Texture>> _textures;
    List<float> _floats;

    template <class V>
    static void Put(List<V>& list, std::string_view name, V v) {
        for (auto& [k, old] : list)
            if (k == name) {
                old = std::move(v);
                return;
            }
        list.emplace_back(std::string(name), std::move(v));
    }
    template <class V>
    static const V* Find(const List<V>& list, std::string_view name) {
        for (const auto& [k, v] : list)
            if (k == name)
                return &v;
        return nullptr;
    }
};

}  // namespace engine
