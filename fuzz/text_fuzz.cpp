// Text layout with the bundled font on any text and settings: the first bytes choose the size,
// alignment, box, wrapping and spacing, the rest is the UTF-8 text.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/font.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static const std::vector<uint8_t> bytes = [] {
        const std::string file = fuzz::AssetText("fonts/DejaVuSans.ttf");
        FUZZ_CHECK(!file.empty());
        return std::vector<uint8_t>(file.begin(), file.end());
    }();
    // A fresh font each time: its atlases, one per size asked for, would otherwise pile up.
    const auto font = engine::Font::FromMemory(bytes, "DejaVuSans.ttf");
    FUZZ_CHECK(font && font->hasFace());
    fuzz::Reader in{data, size};
    engine::TextLayoutSettings s;
    s.pixelSize = in.Take<int16_t>();
    const uint8_t flags = in.Take<uint8_t>();
    s.alignH = static_cast<engine::TextAlignH>(flags % 3);
    s.alignV = static_cast<engine::TextAlignV>((flags / 3) % 3);
    s.wrap = (flags & 0x20) != 0;
    s.pixelSnap = (flags & 0x40) != 0;
    s.box = {in.Take<float>(), in.Take<float>()};
    s.lineSpacing = in.Take<float>();
    const std::string text(reinterpret_cast<const char*>(in.data), in.size);

    std::vector<engine::GlyphQuad> quads;
    font->Layout(text, s, quads);
    const engine::Vector2 measured = font->MeasureText(text, s.pixelSize);
    FUZZ_CHECK(std::isfinite(measured.x) && std::isfinite(measured.y));
    FUZZ_CHECK(measured.x >= 0.0f && measured.y >= 0.0f);
    std::vector<char32_t> cps;
    engine::DecodeUtf8(text, cps);
    FUZZ_CHECK(cps.size() <= text.size());
    return 0;
}
