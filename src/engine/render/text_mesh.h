// Text placed in the world: a string, a font size, a colour, an anchor and a facing. The glyph
// quads are rebuilt before drawing only when the text or its layout changed; a colour change
// costs nothing. Transparent, drawn after opaque objects. Never touches GL.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
// The nine anchors are the interface's; one enumeration serves world and screen text.
#include "engine/render/text_anchor.h"

namespace engine {

// Object: the text lies in the object's xy plane, reading along +x, seen from its -z side (by a
// camera looking along the object's +z). Camera: it always turns to face the camera drawing it.
enum class TextFacing { Object, Camera };

class TextMesh : public Renderer {
public:
    TextMesh();

    const std::string& text() const { return _text; }
    void SetText(std::string_view text);
    // Glyph size in pixels of the atlas; with characterSize 1 a line's em is fontSize / 10 units.
    int fontSize() const { return _fontSize; }
    void SetFontSize(int size);
    float characterSize() const { return _characterSize; }
    void SetCharacterSize(float size);
    TextAnchor anchor() const { return _anchor; }
    void SetAnchor(TextAnchor anchor);
    // How the lines of a multi-line text align among themselves.
    TextAlignH alignment() const { return _alignment; }
    void SetAlignment(TextAlignH alignment);
    const std::shared_ptr<Font>& font() const { return _font; }
    // Null means the bundled font.
    void SetFont(std::shared_ptr<Font> font);

    // Multiplies the material's "_Color".
    Color color = Color::white();
    TextFacing facing = TextFacing::Object;

    // The mesh, rebuilt first if needed; world units in the object's frame.
    const Mesh& mesh();
    bool dirty() const { return _dirty; }

    void PrepareForRender() override;
    const Mesh* renderMesh() const override;
    Matrix4x4 RenderMatrix(const Camera& camera) const override;
    const MaterialPropertyBlock* drawBlock() const override { return &_drawBlock; }

private:
    std::string _text;
    int _fontSize = 14;
    float _characterSize = 1.0f;
    TextAnchor _anchor = TextAnchor::MiddleCenter;
    TextAlignH _alignment = TextAlignH::Center;
    std::shared_ptr<Font> _font;
    bool _dirty = true;
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Texture> _atlas;
    MaterialPropertyBlock _drawBlock;

    void Rebuild();
};

}  // namespace engine
