/*
 * Checks the conversions between colours and hexadecimal text or integers, the alpha setters, and
 * the shadow and light variants made by changing a colour's value or saturation. Most tests feed
 * literal inputs to stateless-looking calls and compare the result channel by channel with a small
 * tolerance, or exactly where the result should be exact. Edge cases cover malformed text,
 * out-of-range channels and inputs that are not numbers.
 */
#include "utils/color_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace utils {
namespace {

using engine::Color;

// The tolerance absorbs float rounding from dividing by 255 and from the hue conversion. A channel
// that is not a number fails, since it is near nothing.
void ExpectColor(const Color& actual, const Color& expected, float eps = 1e-6f) {
    EXPECT_NEAR(actual.r, expected.r, eps);
    EXPECT_NEAR(actual.g, expected.g, eps);
    EXPECT_NEAR(actual.b, expected.b, eps);
    EXPECT_NEAR(actual.a, expected.a, eps);
}

TEST(ColorUtilsHex, ParsesHtmlColourTextWithOrWithoutHash) {
    // Short forms double each digit: F80 becomes FF, 88, 00, and 0x88 is 136; a fourth digit A
    // becomes AA, or 170. Without alpha digits the colour is opaque.
    const struct {
        const char* text;
        Color expected;
    } cases[] = {
        {"FF8000", {1, 128 / 255.0f, 0, 1}},
        {"#FF8000", {1, 128 / 255.0f, 0, 1}},
        {"#ff8000", {1, 128 / 255.0f, 0, 1}},
        {"#F80", {1, 136 / 255.0f, 0, 1}},
        {"F80A", {1, 136 / 255.0f, 0, 170 / 255.0f}},
        {"#FF800080", {1, 128 / 255.0f, 0, 128 / 255.0f}},
        {"#00000000", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Failures are reported from inside ExpectColor, so the trace is what identifies the
        // failing text.
        SCOPED_TRACE(c.text);
        ExpectColor(ColorUtils::HexToColor(c.text), c.expected);
    }
}

TEST(ColorUtilsHex, TextThatDoesNotParseGivesOpaqueWhite) {
    // The whole text has to match: at most one hash, then 3, 4, 6 or 8 hex digits. Five or seven
    // digits, surrounding spaces and a 0x prefix are all rejected.
    for (const char* text : {"red", "", "#", "##FF8000", "#FF800", "#GG8000", "FF8000 ", " FF8000",
                             "#FF80001", "0x80"}) {
        EXPECT_EQ(ColorUtils::HexToColor(text), Color::white()) << '"' << text << '"';
    }
}

TEST(ColorUtilsHex, IntegerFormIgnoresBitsAboveTheLowest24) {
    // 65280 is 0x00FF00, pure green, and alpha comes from the second argument.
    ExpectColor(ColorUtils::HexToColor(65280u, 0.5f), {0, 1, 0, 0.5f});
    ExpectColor(ColorUtils::HexToColor(0xFF8000u), {1, 128 / 255.0f, 0, 1});
    // The top byte AB is dropped and not read as alpha.
    EXPECT_EQ(ColorUtils::HexToColor(0xAB123456u, 0.25f), ColorUtils::HexToColor(0x123456u, 0.25f));
}

TEST(ColorUtilsHex, ColourToTextRoundsHalfToEvenAndClamps) {
    EXPECT_EQ(ColorUtils::ColorToHex({1, 0.5f, 0, 1}), "FF8000");  // 127.5 rounds to 128
    EXPECT_EQ(ColorUtils::ColorToHexAlpha({1, 0.5f, 0, 1}), "FF8000FF");
    // The channels scale to 51, 102, 153 and 204, which are 33, 66, 99 and CC.
    EXPECT_EQ(ColorUtils::ColorToHexAlpha({0.2f, 0.4f, 0.6f, 0.8f}), "336699CC");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Values above 1, including infinity, become FF; negative ones and not-a-number become 00.
    EXPECT_EQ(ColorUtils::ColorToHexAlpha({2, -1, nan, inf}), "FF0000FF");
    // 0.999 scales to about 254.7 and rounds up to FF, while 0.0019 scales to about 0.48 and
    // rounds down to 00.
    EXPECT_EQ(ColorUtils::ColorToHex({-inf, 0.999f, 0.0019f, 1}), "00FF00");
    // Round trip of every byte.
    for (uint32_t v : {0x000000u, 0x123456u, 0xABCDEFu, 0xFFFFFFu, 0x7F8081u}) {
        // Room for six digits and the terminator. The format pads with zeros and uses capitals, as
        // ColorToHex does.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", v);
        EXPECT_EQ(ColorUtils::ColorToHex(ColorUtils::HexToColor(v)), hex);
        EXPECT_EQ(ColorUtils::ColorToHex(ColorUtils::HexToColor(std::string_view(hex))), hex);
    }
}

TEST(ColorUtilsHex, ToColorWrapsTextInAnEightDigitTag) {
    EXPECT_EQ(ColorUtils::ToColor("+3", {1, 0.5f, 0, 1}), "<color=#FF8000FF>+3</color>");
    // Empty text still gets a complete tag pair.
    EXPECT_EQ(ColorUtils::ToColor("", {0, 0, 0, 0}), "<color=#00000000></color>");
}

TEST(ColorUtilsAlpha, BothFormsKeepTheChannels) {
    const Color c{0.1f, 0.2f, 0.3f, 0.4f};
    // An integer alpha is on the 0 to 255 scale and a float alpha on the 0 to 1 scale, so the
    // argument's type decides its meaning: 51 gives 0.2.
    EXPECT_EQ(ColorUtils::SetAlpha(c, 0), Color(0.1f, 0.2f, 0.3f, 0));
    EXPECT_EQ(ColorUtils::SetAlpha(c, 255), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FLOAT_EQ(ColorUtils::SetAlpha(c, 51).a, 0.2f);
    EXPECT_EQ(ColorUtils::SetAlpha(c, 0.75f), Color(0.1f, 0.2f, 0.3f, 0.75f));
    EXPECT_EQ(ColorUtils::SetAlpha(c, 1.0f), Color(0.1f, 0.2f, 0.3f, 1));
}

TEST(ColorUtilsHsv, ShadowAndLightVariants) {
    // The light variant keeps the hue, takes the argument as saturation and sets value and alpha
    // to 1. Dark red at 0.5 therefore becomes 1, 0.5, 0.5.
    ExpectColor(ColorUtils::GetLightColor({0.5f, 0, 0, 0.5f}, 0.5f), {1, 0.5f, 0.5f, 1});
    // The shadow variant keeps hue and saturation and takes the argument as value. With a largest
    // channel of 1, each channel is simply multiplied by it, and alpha becomes 1.
    ExpectColor(ColorUtils::GetShadowColor({1, 0.5f, 0, 0.2f}, 0.5f), {0.5f, 0.25f, 0, 1});
    // Every sector of the hue circle.
    const struct {
        Color in;
        float value;
        Color shadow;
    } cases[] = {
        {{1, 0, 0.5f, 1}, 0.5f, {0.5f, 0, 0.25f, 1}},  // red dominant, hue in the last sector
        {{0.5f, 1, 0, 1}, 0.5f, {0.25f, 0.5f, 0, 1}},  // green, sector 1
        {{0, 1, 0.5f, 1}, 0.5f, {0, 0.5f, 0.25f, 1}},  // green, sector 2
        {{0, 0.5f, 1, 1}, 0.5f, {0, 0.25f, 0.5f, 1}},  // blue, sector 3
        {{0.5f, 0, 1, 1}, 0.5f, {0.25f, 0, 0.5f, 1}},  // blue, sector 4
        {{0.4f, 0.4f, 0.4f, 0}, 0.7f, {0.7f, 0.7f, 0.7f, 1}},  // grey keeps no hue
        {{0, 0, 0, 1}, 0.3f, {0.3f, 0.3f, 0.3f, 1}},           // black
        {{1, 0.5f, 0, 1}, 2.0f, {2, 1, 0, 1}},                 // not clamped
        {{1, 0.5f, 0, 1}, 0.0f, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.r << "," << c.in.g << "," << c.in.b);
        ExpectColor(ColorUtils::GetShadowColor(c.in, c.value), c.shadow);
    }
    ExpectColor(ColorUtils::GetLightColor({0, 0.5f, 0, 1}, 0.5f), {0.5f, 1, 0.5f, 1});
    // Zero saturation at full value is white, whatever the input's brightness.
    ExpectColor(ColorUtils::GetLightColor({0.3f, 0.3f, 0.3f, 1}, 0), {1, 1, 1, 1});
}

TEST(ColorUtilsHsv, NotANumberStaysDefined) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Color shadow = ColorUtils::GetShadowColor({nan, 0.5f, 0, 1}, 0.5f);
    // Only alpha is compared, because it is set to 1 independently of the channel that is not a
    // number.
    EXPECT_EQ(shadow.a, 1.0f);
    const Color light = ColorUtils::GetLightColor({1, 0.5f, 0, 1}, nan);
    EXPECT_EQ(light.a, 1.0f);
}

}  // namespace
}  // namespace utils
