/*
 * Turns TrueType fonts into text sizes and textured glyph quads. Bytes from a file or from memory
 * go through Parse, which checks them before stb_truetype reads them; Load and Default add caching
 * and a fallback. Layout decodes UTF-8, maps code points to glyphs, breaks lines and has the atlas
 * of that pixel size rasterise glyphs on first use. MeasureText takes the same path without
 * touching an atlas. A font may have no face: it then gives estimated sizes and lays out no quads.
 */
#include "engine/render/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/log.h"
#include "engine/render/file_bytes.h"
#include "engine/render/truetype_check.h"

#ifndef TA_SOURCE_ASSETS_DIR
#define TA_SOURCE_ASSETS_DIR ""
#endif

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kAtlasStart = 256;
constexpr int kAtlasMax = 2048;

std::string& AssetsDirectory() {
    static std::string dir;
    return dir;
}

// Paths in the order Default() tries them, from the folder set by the game to the system's copy.
std::vector<std::string> BundledFontCandidates() {
    std::vector<std::string> out;
    const std::string file = "fonts/DejaVuSans.ttf";
    if (!AssetsDirectory().empty())
        out.push_back(AssetsDirectory() + "/" + file);
    std::error_code ec;
    // This link exists on Linux; where it cannot be read the error code is set, nothing is thrown
    // and the step is skipped.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path dir = exe.parent_path();
        // Climbs from the program's folder: /game/build/bin/app tries /game/build/bin/assets,
        // /game/build/assets, /game/assets and so on. The parent of the root is the root, so a
        // short path only repeats a candidate.
        for (int up = 0; up < 5; ++up, dir = dir.parent_path())
            out.push_back((dir / "assets" / file).string());
    }
    out.push_back("assets/" + file);
    if (*TA_SOURCE_ASSETS_DIR)
        out.push_back(std::string(TA_SOURCE_ASSETS_DIR) + "/" + file);
    // The system's copy of the same font, when the game's own assets are not beside it.
    out.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return out;
}

int ClampSize(int pixelSize) {
    return std::clamp(pixelSize, Font::kMinPixelSize, Font::kMaxPixelSize);
}

}  // namespace

// Appends to `out` without clearing it. A malformed sequence gives one replacement character for
// its first byte and decoding resumes at the next byte, so the loop advances on any input.
void DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int extra = 0;
        // `min` is the smallest code point that needs this many bytes. It refuses overlong forms:
        // C0 80 decodes to 0, which is below 0x80.
        char32_t cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, min = 0x10000;
        } else {
            // A continuation byte with no lead byte, or a byte that starts no UTF-8 sequence.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Tested before any continuation byte is read. If the text ends in E2 82, E2 needs two
        // more bytes and has one, so it is replaced, and then 82 is replaced as a stray.
        bool ok = i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80)
                ok = false;
            // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 * 64 + 41 gives
            // 233, which is U+00E9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // D800 to DFFF are the UTF-16 surrogates, which are not characters in UTF-8.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

// ---- Face and atlas -----------------------------------------------------------------------------

struct Font::Face {
    // `info` keeps a pointer into these bytes, so they must not change or move while the face
    // lives.
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    int numGlyphs = 0;

    float Scale(int pixelSize) const {
        // The pixel size is the height of the em square, not the distance from ascent to descent.
        return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    }
    // A character map may name a glyph the font does not have: it is drawn as the missing glyph.
    int Glyph(char32_t cp) const {
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        return glyph < numGlyphs ? glyph : 0;
    }
    float Advance(int glyph, float scale) const {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        return static_cast<float>(advance) * scale;
    }
    float Kern(int a, int b, float scale) const {
        return static_cast<float>(stbtt_GetGlyphKernAdvance(&info, a, b)) * scale;
    }
};

struct Font::Atlas {
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0;  // in the atlas, 0 size for blanks
        int xoff = 0, yoff = 0;          // bitmap box relative to the pen, y down
        bool placed = false;
    };
    int pixelSize = 0;
    float scale = 0.0f;
    std::shared_ptr<Texture> texture;
    std::unordered_map<int, Glyph> glyphs;  // by glyph index
    // Glyphs are packed in rows: penX and penY are the corner of the next glyph, and shelf is the
    // height of the tallest one in the current row. Starting at 1 leaves a clear border.
    int penX = 1, penY = 1, shelf = 0;
    bool fullLogged = false, wideLogged = false;
    std::vector<uint8_t> scratch;

    // Only the height doubles. Rows keep their length, so the old pixels copy as one block and
    // placed glyphs keep their x and y. The texture becomes a new object: a holder of the old one
    // keeps the smaller picture.
    void Grow() {
        const int w = texture->width(), h = texture->height();
        auto bigger = std::make_shared<Texture>(w, h * 2, texture->name());
        bigger->Fill(Color(1, 1, 1, 0));
        std::vector<uint8_t>& dst = bigger->MutablePixels();
        std::copy(texture->pixels().begin(), texture->pixels().end(), dst.begin());
        bigger->filterMode = texture->filterMode;
        bigger->wrapMode = texture->wrapMode;
        texture = std::move(bigger);
    }

    // The glyph's place in the atlas, rasterised on first use.
    const Glyph& Get(const Face& face, int glyph) {
        // The entry is made before anything can fail, so a blank or a glyph that found no room is
        // remembered with size 0 and not tried again. References into an unordered_map stay valid
        // as it grows.
        auto [it, fresh] = glyphs.try_emplace(glyph);
        Glyph& g = it->second;
        if (!fresh)
            return g;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&face.info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        g.xoff = x0, g.yoff = y0, g.w = x1 - x0, g.h = y1 - y0;
        if (g.w <= 0 || g.h <= 0) {
            g.w = g.h = 0;
            return g;
        }
        const int width = texture->width();
        if (g.w + 2 > width) {
            // Wider than the atlas can ever be (a damaged font's box): drawn as nothing.
            if (!wideLogged)
                Log::Warning("a glyph at size {} is wider than its atlas; it is not drawn",
                             pixelSize);
            wideLogged = true;
            g.w = g.h = 0;
            return g;
        }
        // One clear pixel is kept between glyphs, so that filtering does not mix neighbours. In a
        // 256 wide atlas with penX at 240, a glyph 20 wide would need 261 and starts a new row.
        if (penX + g.w + 1 > width) {  // next shelf
            penX = 1;
            penY += shelf + 1;
            shelf = 0;
        }
        // A loop, since one doubling may not be enough for a tall glyph. From 256 the atlas can
        // double three times, to 2048.
        while (penY + g.h + 1 > texture->height()) {
            if (texture->height() * 2 > kAtlasMax) {
                if (!fullLogged)
                    Log::Warning("glyph atlas for size {} is full; some characters are not drawn",
                                 pixelSize);
                fullLogged = true;
                g.w = g.h = 0;
                return g;
            }
            Grow();
        }
        g.x = penX, g.y = penY;
        penX += g.w + 1;
        shelf = std::max(shelf, g.h);
        scratch.assign(static_cast<size_t>(g.w) * g.h, 0);
        stbtt_MakeGlyphBitmap(&face.info, scratch.data(), g.w, g.h, g.w, scale, scale, glyph);
        // Fetched only now because Grow may have replaced the texture.
        std::vector<uint8_t>& px = texture->MutablePixels();
        for (int row = 0; row < g.h; ++row)
            for (int col = 0; col < g.w; ++col) {
                uint8_t* dst = &px[(static_cast<size_t>(g.y + row) * width + g.x + col) * 4];
                // White with the coverage in alpha, like the transparent white the atlas is filled
                // with, so filtering at a glyph's edge brings in no dark fringe.
                dst[0] = dst[1] = dst[2] = 255;
                dst[3] = scratch[static_cast<size_t>(row) * g.w + col];
            }
        g.placed = true;
        return g;
    }
};

// ---- Font ---------------------------------------------------------------------------------------

Font::Font(std::string name, std::unique_ptr<Face> face)
    : _name(std::move(name)), _face(std::move(face)) {}

Font::~Font() = default;

// Must be called before the first Default(), including one reached through Load's fallback,
// because that search runs once and its outcome is kept.
void Font::SetAssetsDirectory(const std::string& dir) {
    AssetsDirectory() = dir;
}

// Returns null on failure and puts the reason in `problem` if one is given. It logs nothing, so
// each caller decides what is worth reporting.
std::shared_ptr<Font> Font::Parse(std::vector<uint8_t> bytes, const std::string& name,
                                  std::string* problem) {
    auto face = std::make_unique<Face>();
    face->bytes = std::move(bytes);
    const TrueTypeCheck check = CheckTrueType(face->bytes);
    // The order matters: stbtt_InitFont is given no length and cannot tell where the bytes end, so
    // it runs only after the check has passed.
    if (!check.ok() || !stbtt_InitFont(&face->info, face->bytes.data(), check.fontOffset)) {
        if (problem)
            *problem = check.ok() ? "its tables cannot be read" : check.problem;
        return nullptr;
    }
    face->numGlyphs = check.numGlyphs;
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    return std::shared_ptr<Font>(new Font(name, std::move(face)));
}

std::shared_ptr<Font> Font::FromMemory(std::vector<uint8_t> bytes, const std::string& name) {
    std::string problem;
    auto font = Parse(std::move(bytes), name, &problem);
    if (!font)
        Log::Warning("font '{}' is not a usable TrueType font: {}", name, problem);
    return font;
}

// Does not return null. The search runs on the first call only; if it finds nothing, callers share
// one font without a face, and the error is logged once.
std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = [] {
        for (const std::string& path : BundledFontCandidates()) {
            std::vector<uint8_t> bytes;
            if (!ReadFileBytes(path, bytes))
                continue;
            // A candidate that fails is not worth a line; only the outcome is reported.
            if (auto f = Parse(std::move(bytes), path))
                return f;
        }
        return std::shared_ptr<Font>();
    }();
    if (!font) {
        static std::shared_ptr<Font> faceless = [] {
            Log::Error(
                "the bundled font fonts/DejaVuSans.ttf was not found next to the game or "
                "in ./assets; text will not be drawn (Font::SetAssetsDirectory sets the "
                "folder)");
            return std::shared_ptr<Font>(new Font("(no font)", nullptr));
        }();
        return faceless;
    }
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
    static std::mutex mutex;
    // Weak pointers let a font go when its last user drops it; the next Load of that path reads
    // the file again.
    static std::map<std::string, std::weak_ptr<Font>> cache;
    // Held through reading and parsing, so two threads asking for the same path do not both parse
    // it.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(path); it != cache.end())
        if (auto f = it->second.lock())
            return f;
    std::vector<uint8_t> bytes;
    std::shared_ptr<Font> f;
    if (!ReadFileBytes(path, bytes))
        Log::Warning("font '{}' could not be read; using the bundled font", path);
    else if (std::string problem; !(f = Parse(std::move(bytes), path, &problem)))
        Log::Warning("font '{}' is damaged ({}); using the bundled font", path, problem);
    // The fallback is not stored under this path, so a later Load tries the file again, and warns
    // again if it still fails.
    if (!f)
        return Default();
    cache[path] = f;
    return f;
}

float Font::LineHeight(int pixelSize) const {
    pixelSize = ClampSize(pixelSize);
    if (!_face)
        return 1.2f * pixelSize;
    // The descent lies below the baseline and is normally negative, so subtracting it adds: ascent
    // 1900, descent -500 and gap 100 make 2500 font units.
    return static_cast<float>(_face->ascent - _face->descent + _face->lineGap) *
           _face->Scale(pixelSize);
}

float Font::Ascent(int pixelSize) const {
    pixelSize = ClampSize(pixelSize);
    if (!_face)
        return 0.9f * pixelSize;
    return static_cast<float>(_face->ascent) * _face->Scale(pixelSize);
}

// Callers clamp the size first, so requests beyond the limits share the atlas of the nearest
// allowed size.
Font::Atlas& Font::AtlasFor(int pixelSize) {
    auto& slot = _atlases[pixelSize];
    if (!slot) {
        slot = std::make_unique<Atlas>();
        slot->pixelSize = pixelSize;
        slot->scale = _face ? _face->Scale(pixelSize) : 1.0f;
        slot->texture = std::make_shared<Texture>(kAtlasStart, kAtlasStart,
                                                  _name + " atlas " + std::to_string(pixelSize));
        slot->texture->Fill(Color(1, 1, 1, 0));
        slot->texture->wrapMode = WrapMode::Clamp;
    }
    return *slot;
}

// Fetch this after Layout, which may replace the texture when the atlas grows.
std::shared_ptr<Texture> Font::AtlasTexture(int pixelSize) {
    return AtlasFor(ClampSize(pixelSize)).texture;
}

namespace {

struct Line {
    // A half-open range of code point indices. The space or newline at which a line broke belongs
    // to neither line.
    size_t begin, end;
    float width;
};

// Splits code points into lines at '\n' and, with a width limit, at spaces (a word too long for
// the width stays whole on its own line). `advance(i)` is the pen advance of code point i
// including its kerning with the previous one on the same line.
template <class Advance>
void BreakLines(const std::vector<char32_t>& cps, float maxWidth, Advance advance,
                std::vector<Line>& lines) {
    size_t begin = 0;
    // The test includes the end, so a text that ends in a newline gets a last empty line: "a\n"
    // gives two lines.
    while (begin <= cps.size()) {
        size_t end = begin;
        float width = 0.0f;
        size_t lastSpace = SIZE_MAX;
        float widthAtSpace = 0.0f;
        bool broke = false;
        while (end < cps.size() && cps[end] != U'\n') {
            const float a = advance(end, end == begin);
            // A space never causes a break, so trailing spaces may run past the limit. The test on
            // `end` puts at least one code point on a line, without which a very narrow limit
            // would loop forever.
            if (maxWidth > 0.0f && width + a > maxWidth && end > begin && cps[end] != U' ') {
                // With a limit of 50 and advances of 10, "abc defg" overflows at "e". The line
                // ends at the space with width 30, and "defg" is measured afresh from the next
                // line's start.
                if (lastSpace != SIZE_MAX) {
                    lines.push_back({begin, lastSpace, widthAtSpace});
                    begin = lastSpace + 1;
                } else {
                    // With no space on the line, the cut falls just before the code point that did
                    // not fit, and that one opens the next line.
                    lines.push_back({begin, end, width});
                    begin = end;
                }
                broke = true;
                break;
            }
            if (cps[end] == U' ') {
                lastSpace = end;
                widthAtSpace = width;
            }
            width += a;
            ++end;
        }
        if (broke)
            continue;
        lines.push_back({begin, end, width});
        begin = end + 1;  // past the '\n' (or past the end)
    }
}

// What measuring and laying out work in, kept from call to call so that the texts of a frame
// take no memory; one set for each, so a measure from inside a layout would not clash.
struct Scratch {
    std::vector<char32_t> cps;
    std::vector<int> glyphs;
    std::vector<Line> lines;
};

// One set per thread, so threads do not share buffers. The contents last until the next measure on
// the same thread.
Scratch& MeasureScratch() {
    thread_local Scratch scratch;
    return scratch;
}

Scratch& LayoutScratch() {
    thread_local Scratch scratch;
    return scratch;
}

}  // namespace

Vector2 Font::MeasureText(std::string_view utf8, int pixelSize) const {
    pixelSize = ClampSize(pixelSize);
    Scratch& scratch = MeasureScratch();
    std::vector<char32_t>& cps = scratch.cps;
    cps.clear();
    DecodeUtf8(utf8, cps);
    if (cps.empty())
        return {0.0f, 0.0f};
    const float scale = _face ? _face->Scale(pixelSize) : 1.0f;
    std::vector<int>& glyphs = scratch.glyphs;
    glyphs.resize(cps.size());
    for (size_t i = 0; i < cps.size(); ++i)
        glyphs[i] = _face ? _face->Glyph(cps[i]) : 0;
    auto advance = [&](size_t i, bool first) {
        if (!_face)
            return 0.5f * pixelSize;
        float a = _face->Advance(glyphs[i], scale);
        if (!first)
            a += _face->Kern(glyphs[i - 1], glyphs[i], scale);
        return a;
    };
    std::vector<Line>& lines = scratch.lines;
    lines.clear();
    // A limit of 0 turns wrapping off, so only newlines make lines here; a wrapped layout of the
    // same text can be taller.
    BreakLines(cps, 0.0f, advance, lines);
    float width = 0.0f;
    for (const Line& l : lines)
        width = std::max(width, l.width);
    return {width, LineHeight(pixelSize) * static_cast<float>(lines.size())};
}

// Adds quads to `out` in the box's own coordinates, with y up and the origin at its bottom-left.
void Font::Layout(std::string_view utf8, const TextLayoutSettings& s, std::vector<GlyphQuad>& out) {
    if (!_face)
        return;
    const int size = ClampSize(s.pixelSize);
    Scratch& scratch = LayoutScratch();
    std::vector<char32_t>& cps = scratch.cps;
    cps.clear();
    DecodeUtf8(utf8, cps);
    if (cps.empty())
        return;
    // Quads already in `out` have finished uvs; the last pass starts here so as not to divide them
    // again.
    const size_t first = out.size();
    // A tab is laid out as one space, so a line may also wrap there.
    for (char32_t& c : cps)
        if (c == U'\t')
            c = U' ';
    Atlas& atlas = AtlasFor(size);
    const float scale = atlas.scale;
    std::vector<int>& glyphs = scratch.glyphs;
    glyphs.resize(cps.size());
    for (size_t i = 0; i < cps.size(); ++i)
        glyphs[i] = _face->Glyph(cps[i]);
    auto advance = [&](size_t i, bool first) {
        float a = _face->Advance(glyphs[i], scale);
        if (!first)
            a += _face->Kern(glyphs[i - 1], glyphs[i], scale);
        return a;
    };
    std::vector<Line>& lines = scratch.lines;
    lines.clear();
    BreakLines(cps, s.wrap ? s.box.x : 0.0f, advance, lines);

    const float lineHeight = LineHeight(size) * s.lineSpacing;
    const float total = lineHeight * static_cast<float>(lines.size());
    float top = 0.0f;
    // `top` is the upper edge of the text block. With a box 100 high and text 40 high it is 100,
    // 70 or 40 for Top, Middle and Bottom.
    switch (s.alignV) {
        case TextAlignV::Top:
            top = s.box.y;
            break;
        case TextAlignV::Middle:
            top = s.box.y * 0.5f + total * 0.5f;
            break;
        case TextAlignV::Bottom:
            top = total;
            break;
    }
    const float ascent = Ascent(size);
    // Half the line gap sits above the first line, so a single line centres on its box.
    const float gapAbove = (lineHeight - (ascent - _face->descent * scale)) * 0.5f;
    auto snap = [&](float v) { return s.pixelSnap ? std::round(v) : v; };
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        float pen = 0.0f;
        switch (s.alignH) {
            case TextAlignH::Left:
                pen = 0.0f;
                break;
            case TextAlignH::Center:
                // Negative when the line is wider than the box, so it overhangs both sides
                // equally: a line of 120 in a box of 100 starts at -10.
                pen = (s.box.x - line.width) * 0.5f;
                break;
            case TextAlignH::Right:
                pen = s.box.x - line.width;
                break;
        }
        pen = snap(pen);
        const float baseline = snap(top - gapAbove - ascent - lineHeight * static_cast<float>(k));
        for (size_t i = line.begin; i < line.end; ++i) {
            // The same kerning rule as in `advance`, so the drawn line is as wide as the one that
            // was broken and aligned.
            if (i > line.begin)
                pen += _face->Kern(glyphs[i - 1], glyphs[i], scale);
            const Atlas::Glyph& g = atlas.Get(*_face, glyphs[i]);
            if (g.w > 0) {
                GlyphQuad q;
                // Only the glyph's position is rounded, not the running pen, so rounding errors do
                // not add up along the line.
                const float x0 = snap(pen) + static_cast<float>(g.xoff);
                // The bitmap box has y down and the quad y up, hence the subtraction. With the
                // baseline at 50, yoff -12 and height 15, the quad runs from 47 to 62.
                const float yTop = baseline - static_cast<float>(g.yoff);
                q.min = {x0, yTop - static_cast<float>(g.h)};
                q.max = {x0 + static_cast<float>(g.w), yTop};
                out.push_back(q);
                // Texture coordinates are filled below, once the atlas has its final size.
                out.back().uvMin = {static_cast<float>(g.x), static_cast<float>(g.y)};
                out.back().uvMax = {static_cast<float>(g.x + g.w), static_cast<float>(g.y + g.h)};
            }
            // Blanks move the pen too, although they make no quad.
            pen += _face->Advance(glyphs[i], scale);
        }
    }
    // Normalise atlas pixels to uvs now that every glyph of this text is placed.
    const float tw = static_cast<float>(atlas.texture->width());
    // Read after the loop because Get may have grown the atlas on the way. A glyph at y 128 is at
    // v 0.5 in a height of 256 but 0.25 in 512, so dividing earlier would leave the first quads
    // wrong.
    const float th = static_cast<float>(atlas.texture->height());
    for (size_t i = first; i < out.size(); ++i) {
        GlyphQuad& q = out[i];
        q.uvMin = {q.uvMin.x / tw, q.uvMin.y / th};
        q.uvMax = {q.uvMax.x / tw, q.uvMax.y / th};
    }
}

}  // namespace engine
