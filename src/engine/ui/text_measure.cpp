/*
 * Answers text width and line height queries from an installed function when there is one,
 * otherwise from a fixed multiple of the font size. Installing or resetting either function raises
 * one shared generation count.
 */
#include "engine/ui/text_measure.h"

#include <utility>

namespace engine {
namespace {

// Built on first use, so a function can be installed even during another file's static
// initialisation.
TextMeasure::WidthFunction& WidthFn() {
    static TextMeasure::WidthFunction f;
    return f;
}
TextMeasure::LineHeightFunction& LineHeightFn() {
    static TextMeasure::LineHeightFunction f;
    return f;
}

}  // namespace

size_t TextMeasure::CodePointCount(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0u) != 0x80u)
            ++n;  // continuation bytes do not start a character
    return n;
}

// With no function installed, "añb" at size 20 is 4 bytes but 3 code points, giving 0.55 x 20 x 3
// = 33.
float TextMeasure::Width(std::string_view line, int fontSize, std::string_view font) {
    if (WidthFn())
        return WidthFn()(line, fontSize, font);
    return kApproximateAdvance * static_cast<float>(fontSize) *
           static_cast<float>(CodePointCount(line));
}

float TextMeasure::LineHeight(int fontSize, std::string_view font) {
    if (LineHeightFn())
        return LineHeightFn()(fontSize, font);
    return kApproximateLineHeight * static_cast<float>(fontSize);
}

namespace {
uint32_t g_generation = 0;
}

uint32_t TextMeasure::generation() {
    return g_generation;
}

void TextMeasure::SetWidthFunction(WidthFunction f) {
    WidthFn() = std::move(f);
    ++g_generation;
}
void TextMeasure::SetLineHeightFunction(LineHeightFunction f) {
    LineHeightFn() = std::move(f);
    ++g_generation;
}
void TextMeasure::Reset() {
    WidthFn() = nullptr;
    LineHeightFn() = nullptr;
    ++g_generation;
}

}  // namespace engine
