/*
 * Converts colours between floats, hexadecimal text and HSV, and writes colour overrides to
 * renderers. Text input goes through ParseHtmlColor, whose failure becomes opaque white; text
 * output goes through ToByte, which rounds and clamps. The shadow and light variants take a colour
 * to HSV, replace value or saturation, and come back through HsvToRgb with alpha 1. The property
 * setters read the renderer's block, change it and write it back.
 */
#include "utils/color_utils.h"

#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"

#include <cmath>
#include <optional>

namespace utils {
namespace {

using engine::Color;

struct Hsv {
    float h = 0.0f, s = 0.0f, v = 0.0f;
};

// Hexcone conversion; the dominant channel picks the sector, ties going to red, then green.
Hsv RgbToHsv(const Color& c) {
    float offset = 0.0f, dominant = c.r, one = c.g, two = c.b;
    if (c.b > c.g && c.b > c.r) {
        offset = 4.0f, dominant = c.b, one = c.r, two = c.g;
    } else if (c.g > c.r) {
        offset = 2.0f, dominant = c.g, one = c.b, two = c.r;
    }
    Hsv out;
    out.v = dominant;
    // Black has no hue or saturation; returning here also avoids dividing by zero below.
    if (dominant == 0.0f)
        return out;
    const float smallest = one > two ? two : one;
    const float diff = dominant - smallest;
    if (diff != 0.0f) {
        out.s = diff / dominant;
        // The place within the sector, shifted by the sector's offset: (1, 0, 0.5) gives 0 + (0 -
        // 0.5) / 1 = -0.5, a sixth of that is -0.083, and the wrap below makes it 0.917.
        out.h = offset + (one - two) / diff;
    } else {
        out.s = 0.0f;
        out.h = offset + (one - two);
    }
    out.h /= 6.0f;
    if (out.h < 0.0f)
        out.h += 1.0f;
    return out;
}

// Unclamped, so that a value above 1 gives components above 1.
Color HsvToRgb(float h, float s, float v) {
    Color out(0.0f, 0.0f, 0.0f, 1.0f);
    if (s == 0.0f)
        return {v, v, v, 1.0f};
    if (v == 0.0f)
        return out;
    const float scaled = h * 6.0f;
    // A hue that is not a number has no sector: black, rather than a cast of NaN to int.
    if (!std::isfinite(scaled) || std::abs(scaled) > 1e6f)
        return out;
    const float sector = std::floor(scaled);
    const float t = scaled - sector;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * t);
    const float u = v * (1.0f - s * (1.0f - t));
    // Sectors 0 to 5 are the sixths of the colour circle; 6 takes a hue of 1, which is red again,
    // and -1 a hue just under 0. With s and v at 1, hue 0.917 scales to 5.5, so q is 0.5 and case
    // 5 returns (1, 0, 0.5).
    switch (static_cast<int>(sector)) {
        case 6:
        case 0:
            return {v, u, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, u, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {u, p, v, 1.0f};
        case -1:
        case 5:
            return {v, p, q, 1.0f};
        default:
            return out;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<Color> ParseHtmlColor(std::string_view digits) {
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return std::nullopt;
    // Short text has one digit per channel, so "F80" reads as "FF8800"; without alpha digits c[3]
    // keeps its 1.
    const bool shortForm = n <= 4;
    const size_t channels = shortForm ? n : n / 2;
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t k = 0; k < channels; ++k) {
        int value;
        if (shortForm) {
            const int d = HexDigit(digits[k]);
            if (d < 0)
                return std::nullopt;
            value = d * 17;  // "F" stands for "FF"
        } else {
            const int hi = HexDigit(digits[2 * k]);
            const int lo = HexDigit(digits[2 * k + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            value = hi * 16 + lo;
        }
        c[k] = static_cast<float>(value) / 255.0f;
    }
    return Color(c[0], c[1], c[2], c[3]);
}

// 0.5 becomes 127.5 and rounds to 128, written "80". The limits are applied before the cast, since
// casting a NaN or an out-of-range float to int is undefined.
int ToByte(float channel) {
    const float v = std::nearbyint(channel * 255.0f);  // halves to even
    if (!(v > 0.0f))
        return 0;  // NaN too
    if (v > 255.0f)
        return 255;
    return static_cast<int>(v);
}

void AppendHex(std::string& out, float channel) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const int b = ToByte(channel);
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
}

}  // namespace

Color ColorUtils::HexToColor(uint32_t HexVal, float alpha) {
    return {static_cast<float>((HexVal >> 16) & 0xFF) / 255.0f,
            static_cast<float>((HexVal >> 8) & 0xFF) / 255.0f,
            static_cast<float>(HexVal & 0xFF) / 255.0f, alpha};
}

Color ColorUtils::HexToColor(std::string_view color) {
    // Removes a single "#"; in "##FFF" the second one stays, fails as a digit and gives white.
    if (!color.empty() && color.front() == '#')
        color.remove_prefix(1);
    return ParseHtmlColor(color).value_or(Color::white());
}

std::string ColorUtils::ColorToHex(const Color& color) {
    std::string out;
    out.reserve(6);
    AppendHex(out, color.r);
    AppendHex(out, color.g);
    AppendHex(out, color.b);
    return out;
}

std::string ColorUtils::ColorToHexAlpha(const Color& color) {
    std::string out = ColorToHex(color);
    AppendHex(out, color.a);
    return out;
}

Color ColorUtils::SetAlpha(const Color& color, float alpha) {
    return {color.r, color.g, color.b, alpha};
}

Color ColorUtils::SetAlpha(const Color& color, int alpha) {
    return {color.r, color.g, color.b, static_cast<float>(alpha) / 255.0f};
}

// lightValue replaces the colour's own value rather than scaling it: (1, 0, 0.5) at 0.5 gives
// (0.5, 0, 0.25), and black, having no saturation, gives a grey.
Color ColorUtils::GetShadowColor(const Color& color, float lightValue) {
    const Hsv hsv = RgbToHsv(color);
    return HsvToRgb(hsv.h, hsv.s, lightValue);
}

// A grey has hue 0, so a saturationValue above 0 tints it red: at 0.5 it becomes (1, 0.5, 0.5).
Color ColorUtils::GetLightColor(const Color& color, float saturationValue) {
    const Hsv hsv = RgbToHsv(color);
    return HsvToRgb(hsv.h, saturationValue, 1.0f);
}

std::string ColorUtils::ToColor(std::string_view s, const Color& c) {
    std::string out = "<color=#";
    out += ColorToHexAlpha(c);
    out += '>';
    out += s;
    out += "</color>";
    return out;
}

void ColorUtils::SetPropertyBlockColor(engine::Renderer& rend, std::string_view property,
                                       const engine::Color& c) {
    // Reused: copied into storage that already fits, a block allocates nothing, and the strands
    // are coloured every physics step.
    static engine::MaterialPropertyBlock block;
    // Reading first matters: writing a block that held only this colour would lose the renderer's
    // other overrides. The static block serves one call at a time.
    rend.GetPropertyBlock(block);
    block.SetColor(property, c);
    rend.SetPropertyBlock(block);
    block.Clear();  // holds no texture of another renderer meanwhile
}

void ColorUtils::SetPropertyBlockColor(engine::Renderer& rend, const engine::Color& c) {
    SetPropertyBlockColor(rend, "_Color", c);
}

void ColorUtils::SetURPPropertyBlockColor(engine::Renderer& rend, const engine::Color& c) {
    SetPropertyBlockColor(rend, "_BaseColor", c);
}

// Drops the renderer's whole set of overrides, not just colours, by writing back an emptied block.
void ColorUtils::ClearPropertyBlock(engine::Renderer& rend) {
    engine::MaterialPropertyBlock block;
    rend.GetPropertyBlock(block);
    block.Clear();
    rend.SetPropertyBlock(block);
}

}  // namespace utils
