// The font loader on any bytes; a font it accepts then measures, lays out and rasterises text.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/render/font.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto font = engine::Font::FromMemory(std::vector<uint8_t>(data, data + size), "fuzz.ttf");
    if (!font)
        return 0;
    // Latin, accents, a ligature pair for kerning, symbols and a code point few fonts have.
    const std::string text = "Tangle AV To Wa\nÉcole ñ ß € ✂ \xF0\x9F\x98\x80 0123";
    engine::TextLayoutSettings settings;
    settings.pixelSize = 24;
    settings.box = {120.0f, 80.0f};
    settings.wrap = true;
    std::vector<engine::GlyphQuad> quads;
    font->Layout(text, settings, quads);
    (void)font->MeasureText(text, 24);
    (void)font->LineHeight(24);
    (void)font->AtlasTexture(24);
    return 0;
}
