// The looks' hair colours against the floor and against each other, as people with the common
// colour-vision deficiencies see them. The metric, worked out here from the published formulas and
// not from the game's code:
// - against the floor: the luminance contrast ratio (relative luminance of sRGB, as in the web's
//   accessibility guidelines), at least 2:1, and a CIE76 colour difference (CIELAB, D65) of at
//   least 15 from the floor under every simulated vision;
// - between looks: a CIE76 difference of at least 25 for every pair, under normal vision and
//   under simulated protanopia, deuteranopia and tritanopia (the severity-1 matrices of Machado,
//   Oliveira and Fernandes 2009, applied to linear RGB). 25 is several times a difference anyone
//   sees at a glance; the shipped palette has pairs under 5.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "match/skins.h"
#include "scenes/main_scene.h"
#include "screen_measure.h"

namespace scenes {
namespace {

using engine::Color;
using testing_support::Contrast;
using testing_support::Linear;
using Mat = std::array<std::array<float, 3>, 3>;

struct Vision {
    const char* name;
    Mat m;
};
const Vision kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286f, 1.052583f, -0.204868f},
       {0.114503f, 0.786281f, 0.099216f},
       {-0.003882f, -0.048116f, 1.051998f}}}},
    {"deuteranopia",
     {{{0.367322f, 0.860646f, -0.227968f},
       {0.280085f, 0.672501f, 0.047413f},
       {-0.011820f, 0.042940f, 0.968881f}}}},
    {"tritanopia",
     {{{1.255528f, -0.076749f, -0.178779f},
       {-0.078411f, 0.930809f, 0.147602f},
       {0.004733f, 0.691367f, 0.303900f}}}},
};

// CIELAB (D65) of a colour as seen with `vision`.
std::array<float, 3> Lab(const Color& c, const Vision& vision) {
    const float in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
    float rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = std::clamp(
            vision.m[i][0] * in[0] + vision.m[i][1] * in[1] + vision.m[i][2] * in[2], 0.0f, 1.0f);
    const float x = 0.4124f * rgb[0] + 0.3576f * rgb[1] + 0.1805f * rgb[2];
    const float y = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
    const float z = 0.0193f * rgb[0] + 0.1192f * rgb[1] + 0.9505f * rgb[2];
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    const float fx = f(x / 0.95047f), fy = f(y), fz = f(z / 1.08883f);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}
float DeltaE(const Color& a, const Color& b, const Vision& vision) {
    const auto la = Lab(a, vision), lb = Lab(b, vision);
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

struct Worst {
    float floorContrast = 1e9f, floorDelta = 1e9f, pairDelta = 1e9f;
    std::string pair;
};
Worst Measure(const std::vector<Color>& hair) {
    Worst w;
    for (size_t i = 0; i < hair.size(); ++i) {
        w.floorContrast = std::min(w.floorContrast, Contrast(hair[i], kFloorColor));
        for (const Vision& v : kVisions) {
            w.floorDelta = std::min(w.floorDelta, DeltaE(hair[i], kFloorColor, v));
            for (size_t j = i + 1; j < hair.size(); ++j)
                if (const float d = DeltaE(hair[i], hair[j], v); d < w.pairDelta) {
                    w.pairDelta = d;
                    w.pair = "looks " + std::to_string(i) + " and " + std::to_string(j) + " (" +
                             v.name + ")";
                }
        }
    }
    return w;
}

engine::Prefab AnyModel(const std::string& name) {
    return engine::Prefab(name, [](engine::GameObject&) {});
}

TEST(ColourSafeHair, TheSafePaletteStandsOutFromTheFloorAndFromEachOtherInEveryVision) {
    const match::SkinsResult r = match::LoadSkins(TA_ASSETS_DIR "/skins.json", AnyModel, 4);
    ASSERT_TRUE(r.ok()) << r.error;
    std::vector<Color> usual, safe;
    for (const auto& look : r.skins.SkinColors) {
        usual.push_back(look.Color);
        safe.push_back(look.SafeColor);
    }

    const Worst s = Measure(safe);
    EXPECT_GE(s.floorContrast, 2.0f);
    EXPECT_GE(s.floorDelta, 15.0f);
    EXPECT_GE(s.pairDelta, 25.0f) << s.pair;

    // The usual palette is what the option is for: green hair on the green floor, pairs that
    // look alike to a red-green deficiency.
    const Worst u = Measure(usual);
    EXPECT_LT(u.floorContrast, 1.2f);
    EXPECT_LT(u.pairDelta, 10.0f) << u.pair;

    // The option gives the looks the safe colours.
    match::Skins skins = r.skins;
    skins.UseSafeColors();
    for (size_t i = 0; i < safe.size(); ++i)
        EXPECT_EQ(skins.SkinColors[i].Color, safe[i]) << i;
}

}  // namespace
}  // namespace scenes
