// Turns a UIDrawList into screen-space triangles grouped into batches of one texture each, in
// draw order. The GL backend uploads it as is; the null backend counts it. No GL here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

struct UIVertex {
    Vector2 position{0.0f};  // pixels, origin bottom-left
    Vector2 uv{0.0f};        // v = 0 at the texture's top row
    Color color;
};

struct UIBatch {
    std::shared_ptr<Texture> texture;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UIGeometry {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIBatch> batches;

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

// Appends the list's quads (images first, then their text, item by item in sort order).
void BuildUIGeometry(const UIDrawList& list, UIGeometry& out);

}  // namespace engine
