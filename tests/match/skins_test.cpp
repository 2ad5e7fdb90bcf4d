/*
 * Checks how the catalogue of looks and body models is read from JSON. One test loads the shipped
 * file; the others pass text straight to the parser, together with a file name for its messages, a
 * function that turns model names into prefabs, and the least number of looks. A result either is
 * ok and carries the skins, or carries an error that must name the file and the field at fault on
 * a single line.
 */
#include "match/skins.h"

#include <gtest/gtest.h>

#include "fuzz_finding.h"

namespace match {
namespace {

// Stands in for the game's model lookup. Any name but these three gives a default-made prefab,
// which the parser has to report as an unknown model, as the "Blob" case below expects.
engine::Prefab Known(const std::string& name) {
    if (name == "Round" || name == "Tall" || name == "Squat")
        return engine::Prefab(name, [](engine::GameObject&) {});
    return {};
}

TEST(Skins, TheShippedCatalogueLoads) {
    const SkinsResult r = LoadSkins(TA_ASSETS_DIR "/skins.json", Known, 4);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_GE(r.skins.SkinColors.size(), 8u);
    EXPECT_EQ(r.skins.Models.size(), 3u);
    // Adding the bool counts the looks that force their colour; the shipped file must have exactly
    // one.
    int forced = 0;
    for (const auto& look : r.skins.SkinColors) {
        forced += look.ForceColor;
        EXPECT_FALSE(look.Textures.empty());
    }
    EXPECT_EQ(forced, 1);
}

TEST(Skins, ColoursAndTexturesComeFromTheFile) {
    const SkinsResult r = ParseSkins(
        R"({"looks": [{"color": "#FF000080", "textures": [{"pattern": "solid", "base": "#00FF00"}]}],
            "models": ["Round"]})",
        "s.json", Known, 1);
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& look = r.skins.SkinColors[0];
    EXPECT_EQ(look.Color.r, 1.0f);
    // The last two hex digits are alpha: 0x80 is 128, so 128 / 255, about 0.502. The base colour
    // further down gives only six digits and reads as alpha 1.
    EXPECT_NEAR(look.Color.a, 128 / 255.0f, 1e-6);
    // The text has no "force" key, so this is the value a look gets by default.
    EXPECT_FALSE(look.ForceColor);
    EXPECT_EQ(look.Textures[0]->GetPixel(3, 3), engine::Color(0, 1, 0, 1));
}

// `n` copies of `item`, comma-separated.
std::string Repeat(const std::string& item, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += (i ? ", " : "") + item;
    return out;
}

TEST(Skins, TheCountsAreBoundedAtBothEnds) {
    const std::string texture = R"({"pattern": "solid", "base": "#000000"})";
    // These lambdas build the JSON from the inside out: catalogue(2, 3, 1) gives two looks of
    // three textures each and one model name. Names and textures repeat freely, so only the counts
    // can make a case fail.
    const auto look = [&](size_t textures) {
        return R"({"color": "#000000", "textures": [)" + Repeat(texture, textures) + "]}";
    };
    const auto catalogue = [&](size_t looks, size_t textures, size_t models) {
        return R"({"looks": [)" + Repeat(look(textures), looks) + R"(], "models": [)" +
               Repeat(R"("Round")", models) + "]}";
    };
    // The sizes come from the limits, while the messages spell out the numbers, as in 64 + 1 = 65
    // looks. Changing a limit means changing its message here too.
    const struct {
        size_t looks, textures, models;
        const char* error;  // nullptr: loads
    } cases[] = {
        {kMaxLooks, kMaxTexturesPerLook, kMaxModels, nullptr},
        {1, 1, 1, nullptr},
        {kMaxLooks + 1, 1, 1, "s.json: looks holds 65 looks, more than the 64 allowed"},
        {1, kMaxTexturesPerLook + 1, 1,
         "s.json: looks[0].textures holds 9 textures, more than the 8 allowed"},
        {1, 1, kMaxModels + 1, "s.json: models names 17 models, more than the 16 allowed"},
    };
    for (const auto& c : cases) {
        const SkinsResult r =
            ParseSkins(catalogue(c.looks, c.textures, c.models), "s.json", Known, 1);
        EXPECT_EQ(r.error, c.error ? c.error : "")
            << c.looks << " " << c.textures << " " << c.models;
    }
}

TEST(Skins, BadContentNamesTheFileAndField) {
    // A valid textures member, shared so that a case fails for the field it is about and not for
    // missing textures.
    const std::string tex = R"("textures": [{"pattern": "solid", "base": "#000000"}])";
    const struct {
        std::string text;
        // The least number of looks the caller accepts. It is 1 except in the case that offers one
        // look where 2 are needed.
        int minLooks;
        const char* mention;
    } cases[] = {
        {"{", 1, "not valid JSON"},
        {R"({"looks": [], "models": [], "extra": 1})", 1, "\"extra\""},
        {R"({"models": ["Round"]})", 1, "looks"},
        {R"({"looks": [{"color": "red", )" + tex + R"(}], "models": ["Round"]})", 1,
         "looks[0].color"},
        {R"({"looks": [{"color": "#000000", "textures": []}], "models": ["Round"]})", 1,
         "looks[0].textures"},
        {R"({"looks": [{"color": "#000000", "textures": [{"pattern": "plaid", "base": "#000000"}]}], "models": ["Round"]})",
         1, "looks[0].textures[0].pattern"},
        {R"({"looks": [{"color": "#000000", "shiny": 1, )" + tex + R"(}], "models": ["Round"]})", 1,
         "looks[0].shiny"},
        {R"({"looks": [{"color": "#000000", "force": "yes", )" + tex +
             R"(}], "models": ["Round"]})",
         1, "looks[0].force"},
        {R"({"looks": [{"color": "#000000", "safe_color": "green", )" + tex +
             R"(}], "models": ["Round"]})",
         1, "looks[0].safe_color"},
        {R"({"looks": [{"color": "#000000", )" + tex + R"(}], "models": ["Round"]})", 2,
         "fewer than the 2"},
        {R"({"looks": [{"color": "#000000", )" + tex + R"(}], "models": []})", 1,
         "at least one body model"},
        {R"({"looks": [{"color": "#000000", )" + tex + R"(}], "models": ["Blob"]})", 1,
         "models[0]"},
        // Names are quoted with control characters escaped, keeping the message one line.
        {testing_support::FuzzFinding("skins", "newline-in-field-name"), 1, "\\x0a"},
        {R"({"looks": [{"color": "#000000", )" + tex + R"(}], "models": ["Bl\u001bob"]})", 1,
         "\"Bl\\x1bob\""},
    };
    for (const auto& c : cases) {
        const SkinsResult r = ParseSkins(c.text, "s.json", Known, c.minLooks);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_NE(r.error.find("s.json"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << r.error;
        // Holds even where the content itself has a newline in a name, since control characters
        // must come out escaped.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

}  // namespace
}  // namespace match
