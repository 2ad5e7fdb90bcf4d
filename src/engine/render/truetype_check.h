// Checks a TrueType file before stb_truetype reads it. The rasteriser trusts every offset, count
// and index in the file; this walks each structure it will follow (the table directory, the
// character map, metrics, glyph locations and outlines, composite glyphs and kerning) and refuses
// a file in which any of them points outside its table, loops, or would overflow the rasteriser's
// 16-bit coordinates.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

struct TrueTypeCheck {
    std::string problem;  // empty when the file is safe to hand to stb_truetype
    int fontOffset = 0;   // where the font starts (inside a collection, the first font)
    int numGlyphs = 0;    // glyph indices at or above this are not in the font

    bool ok() const { return problem.empty(); }
};

TrueTypeCheck CheckTrueType(std::span<const uint8_t> bytes);

}  // namespace engine
