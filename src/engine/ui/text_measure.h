// How wide a line of text is and how tall its lines are, for alignment and best fit. The renderer
// installs its font's metrics at start; until then (and headless) an approximation stands in:
// 0.55 x size per character, lines 1.15 x size apart. Never loads a font itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

class TextMeasure {
public:
    // Width in pixels of `line` (no line breaks) at `fontSize` pixels in `font` ("" = default).
    using WidthFunction =
        std::function<float(std::string_view line, int fontSize, std::string_view font)>;
    // Distance in pixels between two baselines at `fontSize`.
    using LineHeightFunction = std::function<float(int fontSize, std::string_view font)>;

    static float Width(std::string_view line, int fontSize, std::string_view font = "");
    static float LineHeight(int fontSize, std::string_view font = "");

    static void SetWidthFunction(WidthFunction f);
    static void SetLineHeightFunction(LineHeightFunction f);
    // Back to the approximation.
    static void Reset();
    // Changes whenever the functions do, so a layout kept from earlier knows it is stale.
    static uint32_t generation();

    // Characters (UTF-8 code points) in `text`.
    static size_t CodePointCount(std::string_view text);

    static constexpr float kApproximateAdvance = 0.55f;
    static constexpr float kApproximateLineHeight = 1.15f;
};

}  // namespace engine
