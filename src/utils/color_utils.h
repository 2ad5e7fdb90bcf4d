// Colour helpers: hexadecimal text to and from colours, alpha replacement, HSV-derived shadow and
// light variants and rich-text colour tags. Stateless; never touches a renderer or material.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/color.h"

namespace engine {
class Renderer;
}

namespace utils {

class ColorUtils {
public:
    // 0xRRGGBB; bits above the lowest 24 are ignored.
    static engine::Color HexToColor(uint32_t HexVal, float alpha = 1.0f);
    // "RGB", "RRGGBB", "RGBA" or "RRGGBBAA", with or without a leading "#"; opaque white when
    // the text does not parse.
    static engine::Color HexToColor(std::string_view color);
    // Two uppercase digits per channel: the channel x 255, rounded half to even, clamped to
    // 0..255 (NaN counts as 0).
    static std::string ColorToHex(const engine::Color& color);
    static std::string ColorToHexAlpha(const engine::Color& color);

    // Pass the alpha explicitly: with both defaults a one-argument call is ambiguous.
    static engine::Color SetAlpha(const engine::Color& color, float alpha = 1.0f);
    // alpha / 255.
    static engine::Color SetAlpha(const engine::Color& color, int alpha = 255);

    // Same hue and saturation, value `lightValue`; alpha 1, components not clamped.
    static engine::Color GetShadowColor(const engine::Color& color, float lightValue);
    // Same hue, saturation `saturationValue`, value 1; alpha 1, components not clamped.
    static engine::Color GetLightColor(const engine::Color& color, float saturationValue);

    // "<color=#RRGGBBAA>" + s + "</color>".
    static std::string ToColor(std::string_view s, const engine::Color& c);

    // Per-renderer colour overrides: the renderer's other overrides survive and the shared
    // material is never modified.
    static void SetPropertyBlockColor(engine::Renderer& rend, const engine::Color& c);
    static void SetURPPropertyBlockColor(engine::Renderer& rend, const engine::Color& c);
    static void SetPropertyBlockColor(engine::Renderer& rend, std::string_view property,
                                      const engine::Color& c);
    static void ClearPropertyBlock(engine::Renderer& rend);
};

}  // namespace utils
