/*
 * Exercises text decoding, measuring, layout, the glyph atlas and the handling of damaged font
 * files. Layout tests lay out a string at some pixel size, inspect the quads, and use their
 * texture coordinates to look into the atlas of that same size. The damage tests load the bundled
 * font's bytes, change chosen fields through small big-endian helpers, and expect a refusal with a
 * telling log line, or a fallback to the bundled font. Log captures are opened or cleared just
 * before the step under test, so that only its messages count.
 */
#include "engine/render/font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "fuzz_finding.h"
#include "temp_path.h"

namespace engine {
namespace {

std::vector<uint8_t> FontBytes() {
    // Binary mode keeps the bytes unchanged. If the file can't be opened the result is empty, and
    // the tests that use it fail later.
    std::ifstream in(TA_TEST_FONT, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Utf8Case {
    std::string text;
    std::u32string expected;
};

TEST(Utf8, DecodesValidTextAndReplacesEachBadByte) {
    // The string literals hold raw bytes. A bad sequence yields one U+FFFD for each bad byte, not
    // one for the whole sequence: the three bytes of the surrogate give three marks, and after a
    // sequence that is cut short decoding resumes at the next byte, so the 'z' survives.
    const Utf8Case cases[] = {
        {"abc", U"abc"},
        {"\xC3\xA9t\xC3\xA9", U"été"},
        {"\xE2\x82\xAC", U"€"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFFz", U"a\uFFFDz"},                  // not a lead byte
        {"\xC3", U"\uFFFD"},                      // cut short
        {"\xE2\x82z", U"\uFFFD\uFFFDz"},          // cut short, then a letter
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
    };
    for (const Utf8Case& c : cases) {
        std::vector<char32_t> out;
        DecodeUtf8(c.text, out);
        EXPECT_EQ(std::u32string(out.begin(), out.end()), c.expected) << c.text;
    }
}

TEST(Font, TheBundledFontIsFound) {
    const auto font = Font::Default();
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->hasFace());
}

TEST(Font, MeasuresWidthAndLinesAtAnySize) {
    Font& f = *Font::Default();
    EXPECT_EQ(f.MeasureText("", 20), Vector2(0.0f));
    const Vector2 a = f.MeasureText("a", 20), ab = f.MeasureText("ab", 20);
    EXPECT_GT(a.x, 0.0f);
    EXPECT_GT(ab.x, a.x);
    EXPECT_FLOAT_EQ(ab.y, f.LineHeight(20));
    const Vector2 twoLines = f.MeasureText("ab\nabcd", 20);
    EXPECT_FLOAT_EQ(twoLines.y, 2.0f * f.LineHeight(20));
    EXPECT_FLOAT_EQ(twoLines.x, f.MeasureText("abcd", 20).x);
    // Doubling the pixel size should double the width. The slack of one percent leaves room for
    // rounding of the advances.
    EXPECT_NEAR(f.MeasureText("ab", 40).x, 2.0f * ab.x, 0.01f * ab.x);
    // A two-byte letter is one glyph as wide as its plain look-alike.
    EXPECT_NEAR(f.MeasureText("\xC3\xA9", 20).x, f.MeasureText("e", 20).x, 0.5f);
    // Sizes out of range are clamped, not honoured.
    EXPECT_EQ(f.MeasureText("a", 100000), f.MeasureText("a", Font::kMaxPixelSize));
    EXPECT_EQ(f.MeasureText("a", -3), f.MeasureText("a", Font::kMinPixelSize));
}

TEST(Font, LayoutCentresInItsBoxAndWrapsAtSpaces) {
    Font& f = *Font::Default();
    TextLayoutSettings s;
    s.pixelSize = 24;
    s.alignH = TextAlignH::Center;
    s.alignV = TextAlignV::Middle;
    s.box = {300, 100};
    std::vector<GlyphQuad> quads;
    f.Layout("Hello", s, quads);
    ASSERT_EQ(quads.size(), 5u);
    const float left = quads.front().min.x, right = quads.back().max.x;
    // The middle of a box 300 wide is 150. The tolerance is needed because a glyph's quad doesn't
    // fill its advance evenly on both sides.
    EXPECT_NEAR((left + right) * 0.5f, 150.0f, 3.0f);
    float lo = 1e9f, hi = -1e9f;
    for (const GlyphQuad& q : quads) {
        lo = std::min(lo, q.min.y);
        hi = std::max(hi, q.max.y);
        EXPECT_GE(q.uvMin.x, 0.0f);
        EXPECT_LE(q.uvMax.x, 1.0f);
        EXPECT_LT(q.uvMin.y, q.uvMax.y);
    }
    EXPECT_NEAR((lo + hi) * 0.5f, 50.0f, 6.0f);

    s.alignH = TextAlignH::Left;
    s.wrap = true;
    // Just wide enough for "one two", so the break has to fall at the second space.
    s.box = {f.MeasureText("one two", 24).x + 1.0f, 200};
    quads.clear();
    f.Layout("one two three", s, quads);
    // Thirteen characters less two spaces leave eleven quads. Quads 0 to 5 are "onetwo", so quad 6
    // is the first letter of "three".
    ASSERT_EQ(quads.size(), 11u);                        // spaces draw nothing
    // Layout y grows upwards, so a later line has smaller y values.
    EXPECT_LT(quads.back().max.y, quads.front().min.y);  // "three" went to a second line
    EXPECT_NEAR(quads[6].min.x, quads[0].min.x, 3.0f);   // and starts at the left edge
}

TEST(Font, TheAtlasHoldsTheCoverageOfLaidOutGlyphs) {
    auto font = Font::FromMemory(FontBytes(), "test");
    ASSERT_TRUE(font);
    TextLayoutSettings s;
    s.pixelSize = 32;
    std::vector<GlyphQuad> quads;
    font->Layout("M", s, quads);
    ASSERT_EQ(quads.size(), 1u);
    // Fetched after Layout, which is what puts the glyph in the atlas, and for the same pixel size
    // of 32.
    const auto atlas = font->AtlasTexture(32);
    const GlyphQuad& q = quads[0];
    int covered = 0;
    // Texture coordinates run from 0 to 1, so multiplying by the atlas size gives the texels the
    // quad covers. Counting those more than half opaque shows that the glyph was really drawn
    // there.
    for (int y = static_cast<int>(q.uvMin.y * atlas->height());
         y < static_cast<int>(q.uvMax.y * atlas->height()); ++y)
        for (int x = static_cast<int>(q.uvMin.x * atlas->width());
             x < static_cast<int>(q.uvMax.x * atlas->width()); ++x)
            covered += atlas->GetPixel(x, y).a > 0.5f;
    EXPECT_GT(covered, 50);
}

TEST(Font, ManyGlyphsGrowTheAtlasInsteadOfOverwriting) {
    auto font = Font::FromMemory(FontBytes(), "test");
    TextLayoutSettings s;
    s.pixelSize = 64;
    std::string all;
    // The 94 printable ASCII characters without the space, each of which should need its own place
    // in the atlas.
    for (char c = '!'; c <= '~'; ++c)
        all += c;
    std::vector<GlyphQuad> quads;
    font->Layout(all, s, quads);
    EXPECT_GT(font->AtlasTexture(64)->height(), 256);
    for (size_t i = 1; i < quads.size(); ++i) {
        const GlyphQuad &a = quads[i - 1], &b = quads[i];
        // Strict comparisons let two rectangles share an edge; only a real overlap in both
        // directions counts. Each quad is compared with the one before it.
        const bool overlap = a.uvMin.x < b.uvMax.x && b.uvMin.x < a.uvMax.x &&
                             a.uvMin.y < b.uvMax.y && b.uvMin.y < a.uvMax.y;
        EXPECT_FALSE(overlap) << i;
    }
}

TEST(Font, AMissingOrDamagedFileLogsOnceAndUsesTheBundledFont) {
    LogCapture log;
    // Comparing the pointers shows that the fallback is the shared default font itself and not a
    // second copy of it.
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), Font::Default());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);

    std::vector<uint8_t> bytes = FontBytes();
    bytes.resize(bytes.size() / 3);  // truncated: tables point past the end
    const std::string path = testing_support::TempPath("truncated_font.ttf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    log.Clear();
    const auto f = Font::Load(path);
    EXPECT_EQ(f, Font::Default());
    EXPECT_TRUE(log.Contains(path));
    std::remove(path.c_str());

    EXPECT_EQ(
        Font::FromMemory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!'}, "junk"),
        nullptr);
}

// Big-endian fields of a font file, for damaging the bundled font in place.
uint32_t U16(const std::vector<uint8_t>& b, size_t p) {
    // The high byte is widened before the shift, so the result is the unsigned value: bytes 0x01
    // 0x02 give 0x0102, which is 258.
    return (uint32_t{b[p]} << 8) | b[p + 1];
}
uint32_t U32(const std::vector<uint8_t>& b, size_t p) {
    return (U16(b, p) << 16) | U16(b, p + 2);
}
void Put16(std::vector<uint8_t>& b, size_t p, uint32_t v) {
    b[p] = static_cast<uint8_t>(v >> 8);
    b[p + 1] = static_cast<uint8_t>(v);
}
size_t TableAt(const std::vector<uint8_t>& b, const char* tag) {
    // The table count is at byte 4, and records of 16 bytes start at byte 12. Each opens with a
    // four-letter tag and holds the table's file offset at its byte 8.
    for (size_t i = 0, n = U16(b, 4); i < n; ++i)
        if (std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(12 + 16 * i)))
            return U32(b, 12 + 16 * i + 8);
    // Records a test failure and carries on, so a caller gets offset 0 and must not take it for a
    // real table.
    ADD_FAILURE() << "no table " << tag;
    return 0;
}
// Where glyph g's outline starts and ends in the file (the bundled font has long locations).
std::pair<size_t, size_t> GlyphSpan(const std::vector<uint8_t>& b, size_t g) {
    // Entries in "loca" are four bytes each and count from the start of "glyf". A glyph ends where
    // the next one begins, so equal entries mean a glyph without an outline.
    const size_t glyf = TableAt(b, "glyf"), loca = TableAt(b, "loca");
    return {glyf + U32(b, loca + 4 * g), glyf + U32(b, loca + 4 * g + 4)};
}

TEST(Font, RefusesFilesWhoseStructuresPointOutsideThemOrLoop) {
    const std::vector<uint8_t> sound = FontBytes();
    ASSERT_NE(Font::FromMemory(sound, "sound"), nullptr);
    // Each case starts from a fresh copy of the sound font, so a refusal can only come from that
    // case's own change.
    const auto damaged = [&](auto change) {
        std::vector<uint8_t> b = sound;
        change(b);
        return b;
    };
    const std::string finding = testing_support::FuzzFinding("font", "cmap-records-past-table");
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* problem;
    } cases[] = {
        // Found by the font fuzzer: the character lookup read past the file.
        {"encoding records past the table",
         {finding.begin(), finding.end()},
         "cmap: the encoding records run past the table"},
        {"no units per em", damaged([](auto& b) { Put16(b, TableAt(b, "head") + 18, 0); }),
         "0 units per em"},
        {"no long metrics", damaged([](auto& b) { Put16(b, TableAt(b, "hhea") + 34, 0); }),
         "horizontal metrics count"},
        {"more glyphs than locations",
         damaged([](auto& b) { Put16(b, TableAt(b, "maxp") + 4, 0xFFFF); }),
         "too short for its glyphs"},
        {"a character map format the reader cannot read", damaged([](auto& b) {
             // Encoding records are 8 bytes each, after a 4 byte header, with the subtable offset
             // in their last four. The format is the subtable's first field, so every subtable is
             // changed to leave the reader no usable one.
             const size_t cmap = TableAt(b, "cmap");
             for (size_t i = 0, n = U16(b, cmap + 2); i < n; ++i)
                 Put16(b, cmap + U32(b, cmap + 4 + 8 * i + 4), 2);
         }),
         "format 2"},
        {"a composite glyph that contains itself", damaged([](auto& b) {
             size_t g = 1;
             // The writes below reach byte 13 of the glyph, so it has to be at least 16 bytes long
             // or they would spill into its neighbour.
             while (GlyphSpan(b, g).second - GlyphSpan(b, g).first < 16)
                 ++g;
             const size_t at = GlyphSpan(b, g).first;
             Put16(b, at, 0xFFFF);       // one composite
             Put16(b, at + 10, 0x0002);  // offsets as bytes, no more parts
             // The part refers to the glyph's own index, so following it without a check would
             // never end.
             Put16(b, at + 12, static_cast<uint32_t>(g));
         }),
         "contains itself"},
        {"CFF outlines", damaged([](auto& b) { b[0] = 'O', b[1] = 'T', b[2] = 'T', b[3] = 'O'; }),
         "not CFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(Font::FromMemory(c.bytes, c.name), nullptr);
        EXPECT_TRUE(log.Contains(c.problem)) << (log.lines().empty() ? "" : log.lines()[0].text);
    }
}

TEST(Font, AGlyphWiderThanItsAtlasIsLeftOutNotWrappedIntoOtherRows) {
    // Every glyph box made 60000 units wide and left as tall as it was.
    std::vector<uint8_t> b = FontBytes();
    // The glyph count is the 16-bit field at byte 4 of "maxp".
    const size_t glyphs = U16(b, TableAt(b, "maxp") + 4);
    for (size_t g = 0; g < glyphs; ++g) {
        const auto [begin, end] = GlyphSpan(b, g);
        // A glyph header takes 10 bytes. Glyphs without an outline have none, and writing there
        // would damage the glyph that follows.
        if (end - begin >= 10) {
            // The left edge is at byte 2 and the right edge at byte 6, both signed 16-bit values,
            // so -30000 to 30000 spans 60000 units.
            Put16(b, begin + 2, static_cast<uint16_t>(-30000));
            Put16(b, begin + 6, 30000);
        }
    }
    auto font = Font::FromMemory(b, "wide");
    ASSERT_NE(font, nullptr);
    LogCapture log;
    std::vector<GlyphQuad> quads;
    TextLayoutSettings settings;
    settings.pixelSize = 16;
    font->Layout("WWW", settings, quads);
    const auto atlas = font->AtlasTexture(16);
    // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 visits the alpha
    // values alone. Any that isn't zero means part of a glyph was drawn.
    for (size_t i = 3; i < atlas->pixels().size(); i += 4)
        ASSERT_EQ(atlas->pixels()[i], 0) << "pixel " << i / 4;
    // Three letters are laid out, yet the problem is reported once.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace engine
