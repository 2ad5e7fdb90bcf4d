#include "engine/render/text_mesh.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

// The shared material of in-world text: unlit, alpha blended, seen from both sides.
std::shared_ptr<Material> TextMaterial() {
    static std::shared_ptr<Material> m =
        std::make_shared<Material>(Shader::Find("Unlit/Transparent"), "Text-Material");
    return m;
}

}  // namespace

TextMesh::TextMesh() : _mesh(std::make_shared<Mesh>("Text")) {
    SetSharedMaterial(TextMaterial());
    // Made while loading (a tag, a pooled popup): room for a short line up front, so that a
    // score or a name shown later in play lays out without new memory.
    constexpr size_t kRoomGlyphs = 24;
    _text.reserve(kRoomGlyphs);
    _mesh->Reserve(4 * kRoomGlyphs, 6 * kRoomGlyphs);
    // The draw block is written over every frame before drawing; holding its two entries now
    // gives its lists their room, so a popup first drawn in play takes none.
    _drawBlock.SetColor("_Color", Color::white());
    _drawBlock.SetTexture("_MainTex", nullptr);
}

void TextMesh::SetText(std::string_view text) {
    if (text == _text)
        return;
    _text = text;
    _dirty = true;
}

void TextMesh::SetFontSize(int size) {
    size = std::clamp(size, Font::kMinPixelSize, Font::kMaxPixelSize);
    if (size != _fontSize)
        _dirty = true;
    _fontSize = size;
}

void TextMesh::SetCharacterSize(float size) {
    if (size != _characterSize)
        _dirty = true;
    _characterSize = size;
}

void TextMesh::SetAnchor(TextAnchor anchor) {
    if (anchor != _anchor)
        _dirty = true;
    _anchor = anchor;
}

void TextMesh::SetAlignment(TextAlignH alignment) {
    if (alignment != _alignment)
        _dirty = true;
    _alignment = alignment;
}

void TextMesh::SetFont(std::shared_ptr<Font> font) {
    if (font != _font)
        _dirty = true;
    _font = std::move(font);
}

const Mesh& TextMesh::mesh() {
    if (_dirty)
        Rebuild();
    return *_mesh;
}

void TextMesh::PrepareForRender() {
    if (_dirty)
        Rebuild();
    // Colour and overrides are gathered every frame: they change without a rebuild.
    _drawBlock = propertyBlock();
    const Color base =
        _drawBlock.HasColor("_Color") ? _drawBlock.GetColor("_Color") : renderMaterial().color();
    _drawBlock.SetColor("_Color", base * color);
    if (_atlas)
        _drawBlock.SetTexture("_MainTex", _atlas);
}

const Mesh* TextMesh::renderMesh() const {
    return _mesh->indexCount() > 0 ? _mesh.get() : nullptr;
}

Matrix4x4 TextMesh::RenderMatrix(const Camera& camera) const {
    if (facing == TextFacing::Object)
        return transform().localToWorldMatrix();
    const Transform& t = transform();
    return glm::translate(Matrix4x4(1.0f), t.position()) *
           glm::mat4_cast(camera.transform().rotation()) *
           glm::scale(Matrix4x4(1.0f), t.lossyScale());
}

void TextMesh::Rebuild() {
    _dirty = false;
    Font& font = _font ? *_font : *Font::Default();
    // Kept between rebuilds (main thread only): a popup's new text lays out without new memory.
    thread_local std::vector<GlyphQuad> quads;
    quads.clear();
    TextLayoutSettings s;
    s.pixelSize = _fontSize;
    s.alignH = _alignment;
    s.pixelSnap = false;
    // Lay out around the origin, then shift the block so the anchor sits on the origin.
    s.alignV = TextAlignV::Top;
    font.Layout(_text, s, quads);
    _atlas = quads.empty() ? nullptr : font.AtlasTexture(_fontSize);

    const Vector2 size = font.MeasureText(_text, _fontSize);
    const int a = static_cast<int>(_anchor);
    const int col = a % 3, row = a / 3;
    // Block's left edge after alignment: left-aligned lines start at 0, centred lines straddle 0.
    const float left = _alignment == TextAlignH::Left     ? 0.0f
                       : _alignment == TextAlignH::Center ? -size.x * 0.5f
                                                          : -size.x;
    const float dx = -(left + size.x * 0.5f * static_cast<float>(col));
    const float dy = size.y * 0.5f * static_cast<float>(row);  // top sits at y = 0
    const float unit = _characterSize * 0.1f;                  // world units per pixel

    std::vector<MeshVertex>& v = _mesh->MutableVertices();
    std::vector<uint32_t>& idx = _mesh->MutableIndices();
    v.clear();
    idx.clear();
    const Vector3 n(0.0f, 0.0f, -1.0f);
    for (const GlyphQuad& q : quads) {
        const uint32_t base = static_cast<uint32_t>(v.size());
        const float x0 = (q.min.x + dx) * unit, x1 = (q.max.x + dx) * unit;
        const float y0 = (q.min.y + dy) * unit, y1 = (q.max.y + dy) * unit;
        // Mesh uvs count v from the bottom; the shader flips them back to atlas rows.
        v.push_back({{x0, y0, 0.0f}, n, {q.uvMin.x, 1.0f - q.uvMax.y}});
        v.push_back({{x1, y0, 0.0f}, n, {q.uvMax.x, 1.0f - q.uvMax.y}});
        v.push_back({{x1, y1, 0.0f}, n, {q.uvMax.x, 1.0f - q.uvMin.y}});
        v.push_back({{x0, y1, 0.0f}, n, {q.uvMin.x, 1.0f - q.uvMin.y}});
        // Facing -z: clockwise as seen from there.
        idx.insert(idx.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
    }
    _mesh->RecalculateBounds();
}

}  // namespace engine
