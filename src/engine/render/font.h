// A TrueType font (stb_truetype): measures and lays out UTF-8 text, and keeps one glyph atlas per
// pixel size, filled as new characters appear. Works without GL. A missing or broken font file
// logs one line and the bundled font is used instead.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextLayoutSettings {
    int pixelSize = 16;
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    // The box the text is placed in, origin at its bottom-left, y up. A zero size places the text
    // around the origin by the alignment (left-aligned text starts at x = 0, and so on).
    Vector2 box{0.0f};
    // Break lines at spaces to fit the box's width (when it has one).
    bool wrap = false;
    // Multiplies the font's line height.
    float lineSpacing = 1.0f;
    // Round glyph positions to whole pixels (crisp interface text at scale 1).
    bool pixelSnap = true;
};

// One glyph's rectangle in layout pixels (y up) and in the atlas (uv, v = 0 at the top row).
struct GlyphQuad {
    Vector2 min{0.0f}, max{0.0f};
    Vector2 uvMin{0.0f}, uvMax{0.0f};
};

class Font {
public:
    // The bundled font (DejaVu Sans), loaded once. If even that cannot be found a font with no
    // face is returned: it measures with a fixed advance and draws nothing (logged once).
    static std::shared_ptr<Font> Default();
    // The font file at `path`, or Default() after one log line.
    static std::shared_ptr<Font> Load(const std::string& path);
    // From bytes in memory; null (and a log line) when they are not a usable font.
    static std::shared_ptr<Font> FromMemory(std::vector<uint8_t> bytes, const std::string& name);
    // Where the bundled font is looked for first (a folder holding fonts/DejaVuSans.ttf);
    // call before the first Default().
    static void SetAssetsDirectory(const std::string& dir);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return _name; }
    bool hasFace() const { return _face != nullptr; }

    // Width of the widest line and height of all lines, in pixels, for text at `pixelSize`.
    Vector2 MeasureText(std::string_view utf8, int pixelSize) const;
    // Distance between baselines, and the baseline's distance below the top of a line.
    float LineHeight(int pixelSize) const;
    float Ascent(int pixelSize) const;

    // Appends one quad per visible glyph; rasterises new glyphs into the size's atlas.
    void Layout(std::string_view utf8, const TextLayoutSettings& settings,
                std::vector<GlyphQuad>& out);
    // The atlas for a size (white, coverage in alpha); grows and changes as glyphs are added.
    std::shared_ptr<Texture> AtlasTexture(int pixelSize);

    // Sizes are clamped to this range, so bad input cannot ask for giant bitmaps.
    static constexpr int kMinPixelSize = 1;
    static constexpr int kMaxPixelSize = 256;

private:
    struct Face;
    struct Atlas;

    Font(std::string name, std::unique_ptr<Face> face);
    // Null when the bytes are not a usable font, with what is wrong in `problem`; logs nothing.
    static std::shared_ptr<Font> Parse(std::vector<uint8_t> bytes, const std::string& name,
                                       std::string* problem = nullptr);

    std::string _name;
    std::unique_ptr<Face> _face;
    std::unordered_map<int, std::unique_ptr<Atlas>> _atlases;

    Atlas& AtlasFor(int pixelSize);
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD, one per bad byte.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

}  // namespace engine
