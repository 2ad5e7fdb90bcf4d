#include "engine/render/ui_geometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

namespace {

struct Placement {
    Vector2 pivot;  // in pixels
    float c = 1.0f, s = 0.0f;

    Vector2 Apply(const Vector2& p) const {
        const Vector2 d = p - pivot;
        return pivot + Vector2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
};

void Quad(UIGeometry& g, const std::shared_ptr<Texture>& texture, const Placement& at, Vector2 min,
          Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& color) {
    if (g.batches.empty() || g.batches.back().texture != texture)
        g.batches.push_back({texture, static_cast<uint32_t>(g.indices.size()), 0});
    const uint32_t base = static_cast<uint32_t>(g.vertices.size());
    // uvMin is the top-left of the image region (v counts rows from the top).
    g.vertices.push_back({at.Apply({min.x, min.y}), {uvMin.x, uvMax.y}, color});
    g.vertices.push_back({at.Apply({max.x, min.y}), {uvMax.x, uvMax.y}, color});
    g.vertices.push_back({at.Apply({max.x, max.y}), {uvMax.x, uvMin.y}, color});
    g.vertices.push_back({at.Apply({min.x, max.y}), {uvMin.x, uvMin.y}, color});
    g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    g.batches.back().indexCount += 6;
}

}  // namespace

void BuildUIGeometry(const UIDrawList& list, UIGeometry& out) {
    const auto& items = list.items();
    // Kept from frame to frame, so that building the interface takes no memory. The list order
    // breaks ties, which keeps the sort stable without the buffer a stable sort takes.
    thread_local std::vector<size_t> order;
    thread_local std::vector<GlyphQuad> glyphs;
    order.resize(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return items[a].sortOrder != items[b].sortOrder ? items[a].sortOrder < items[b].sortOrder
                                                        : a < b;
    });
    glyphs.clear();
    for (size_t i : order) {
        const UIDrawItem& item = items[i];
        const Vector2 min(item.rect.x, item.rect.y);
        const Vector2 size(item.rect.z, item.rect.w);
        Placement at;
        at.pivot = min + size * item.pivot;
        if (item.rotation != 0.0f) {
            const float r = glm::radians(item.rotation);
            at.c = std::cos(r);
            at.s = std::sin(r);
        }
        if (item.drawImage && item.color.a > 0.0f) {
            std::shared_ptr<Texture> tex = Texture::White();
            Vector2 uvMin(0.0f), uvMax(1.0f);
            if (item.sprite && item.sprite->texture) {
                tex = item.sprite->texture;
                const float tw = static_cast<float>(tex->width());
                const float th = static_cast<float>(tex->height());
                const Vector4 r = item.sprite->rect;
                uvMin = {r.x / tw, r.y / th};
                uvMax = {(r.x + r.z) / tw, (r.y + r.w) / th};
            }
            // The shown part, in fractions from the region's bottom-left; texture rows count
            // from the top, so y runs the other way.
            const Vector4 f = item.uvRect;
            const Vector2 span = uvMax - uvMin;
            const Vector2 lo(uvMin.x + span.x * f.x, uvMax.y - span.y * (f.y + f.w));
            const Vector2 hi(uvMin.x + span.x * (f.x + f.z), uvMax.y - span.y * f.y);
            uvMin = lo;
            uvMax = hi;
            Quad(out, tex, at, min, min + size, uvMin, uvMax, item.color);
        }
        if (item.text && !item.text->text.empty() && item.text->color.a > 0.0f) {
            const UIDrawText& t = *item.text;
            Font& font = t.font ? *t.font : *Font::Default();
            TextLayoutSettings s;
            s.pixelSize = t.fontSize;
            s.alignH = t.alignH;
            s.alignV = t.alignV;
            s.box = size;
            s.wrap = t.wrap;
            s.lineSpacing = t.lineSpacing;
            glyphs.clear();
            font.Layout(t.text, s, glyphs);
            if (glyphs.empty())
                continue;
            // The atlas may have grown during the layout; take it afterwards.
            const std::shared_ptr<Texture> atlas = font.AtlasTexture(t.fontSize);
            for (const GlyphQuad& q : glyphs)
                Quad(out, atlas, at, min + q.min, min + q.max, q.uvMin, q.uvMax, t.color);
        }
    }
}

}  // namespace engine
