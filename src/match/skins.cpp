/*
 * Turns a JSON text into the looks and body models a match can use, refusing the whole document at
 * the first problem. LoadSkins reads the file and passes its text to ParseSkins, which checks the
 * top level, then each look with its textures, then the models, resolving names through the
 * caller's ModelResolver. Errors are returned as text that names the source and the place, such as
 * looks[2].color. Callers must test the error before using the skins, since a failed result may
 * already hold some entries.
 */
#include "match/skins.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/printable.h"
#include "engine/data/data_file.h"
#include "engine/render/texture_patterns.h"

namespace match {
namespace {

using nlohmann::json;

// "#RRGGBB" or "#RRGGBBAA" into a colour; false when the text is not that.
bool ParseHex(const json& value, engine::Color& out) {
    if (!value.is_string())
        return false;
    const std::string s = value.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        return false;
    // Every digit is checked first because stoi alone would accept a sign or stop at a bad
    // character, and would throw when it finds no digit at all.
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i])))
            return false;
    // Reads two hex digits at the given offset and scales them to 0..1: "#FF8000" gives 1, 128 /
    // 255 (about 0.5) and 0, with alpha 1 as there is no fourth pair.
    auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
    out = engine::Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
    return true;
}

// Stops at the first key outside the allowed list and leaves it in `unknown` for the message, so a
// misspelt optional field is an error instead of being silently ignored.
bool OnlyKeys(const json& obj, std::initializer_list<const char*> allowed, std::string& unknown) {
    for (auto& [key, value] : obj.items()) {
        (void)value;
        bool known = false;
        for (const char* a : allowed)
            known = known || key == a;
        if (!known) {
            unknown = key;
            return false;
        }
    }
    return true;
}

}  // namespace

SkinsResult ParseSkins(const std::string& text, const std::string& source,
                       const ModelResolver& models, int minLooks) {
    SkinsResult r;
    auto fail = [&](const std::string& what) {
        // Returns a copy of r with the error set; looks and models added before the failure stay
        // in it.
        r.error = fmt::format("{}: {}", source, what);
        return r;
    };
    // The false argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // next.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return fail("not valid JSON");
    if (!doc.is_object())
        return fail("must hold an object with \"looks\" and \"models\"");
    std::string unknown;
    if (!OnlyKeys(doc, {"looks", "models"}, unknown))
        return fail(fmt::format("unknown field \"{}\"", engine::Printable(unknown)));
    // The contains test has to come first: on a const json object, operator[] must not be given a
    // missing key.
    if (!doc.contains("looks") || !doc["looks"].is_array())
        return fail("looks must be an array");
    if (!doc.contains("models") || !doc["models"].is_array())
        return fail("models must be an array");

    const json& looks = doc["looks"];
    // Checked before the loop, so an oversized list is refused before any texture is made.
    if (looks.size() > kMaxLooks)
        return fail(
            fmt::format("looks holds {} looks, more than the {} allowed", looks.size(), kMaxLooks));
    for (size_t i = 0; i < looks.size(); ++i) {
        const json& look = looks[i];
        const std::string at = fmt::format("looks[{}]", i);
        if (!look.is_object())
            return fail(at + " must be an object");
        if (!OnlyKeys(look, {"color", "safe_color", "force", "textures"}, unknown))
            return fail(fmt::format("unknown field {}.{}", at, engine::Printable(unknown)));
        Skins::SkinDatas data;
        if (!look.contains("color") || !ParseHex(look["color"], data.Color))
            return fail(at + ".color must be \"#RRGGBB\" or \"#RRGGBBAA\"");
        // The default for a look without safe_color; a present but malformed value is still an
        // error.
        data.SafeColor = data.Color;
        if (look.contains("safe_color") && !ParseHex(look["safe_color"], data.SafeColor))
            return fail(at + ".safe_color must be \"#RRGGBB\" or \"#RRGGBBAA\"");
        if (look.contains("force")) {
            if (!look["force"].is_boolean())
                return fail(at + ".force must be true or false");
            data.ForceColor = look["force"].get<bool>();
        }
        if (!look.contains("textures") || !look["textures"].is_array() || look["textures"].empty())
            return fail(at + ".textures must be a non-empty array");
        const json& textures = look["textures"];
        if (textures.size() > kMaxTexturesPerLook)
            return fail(fmt::format("{}.textures holds {} textures, more than the {} allowed", at,
                                    textures.size(), kMaxTexturesPerLook));
        for (size_t t = 0; t < textures.size(); ++t) {
            const json& tex = textures[t];
            const std::string tat = fmt::format("{}.textures[{}]", at, t);
            if (!tex.is_object())
                return fail(tat + " must be an object");
            if (!OnlyKeys(tex, {"pattern", "base", "accent"}, unknown))
                return fail(fmt::format("unknown field {}.{}", tat, engine::Printable(unknown)));
            engine::TexturePattern pattern;
            if (!tex.contains("pattern") || !tex["pattern"].is_string() ||
                !engine::ParseTexturePattern(tex["pattern"].get<std::string>(), pattern))
                return fail(tat +
                            ".pattern must be \"solid\", \"stripes\", \"dots\" or \"checker\"");
            engine::Color base, accent;
            if (!tex.contains("base") || !ParseHex(tex["base"], base))
                return fail(tat + ".base must be \"#RRGGBB\"");
            // Without an accent both colours are equal, so a stripes pattern in red alone comes
            // out plain red.
            accent = base;
            if (tex.contains("accent") && !ParseHex(tex["accent"], accent))
                return fail(tat + ".accent must be \"#RRGGBB\"");
            data.Textures.push_back(engine::MakePatternTexture(pattern, base, accent, 64, tat));
        }
        r.skins.SkinColors.push_back(std::move(data));
    }
    // Compared as int because minLooks is signed; zero or less lets an empty looks array through.
    if (static_cast<int>(r.skins.SkinColors.size()) < minLooks)
        return fail(fmt::format("looks holds {} looks, fewer than the {} contestants of a match",
                                r.skins.SkinColors.size(), minLooks));

    const json& modelNames = doc["models"];
    if (modelNames.size() > kMaxModels)
        return fail(fmt::format("models names {} models, more than the {} allowed",
                                modelNames.size(), kMaxModels));
    for (size_t i = 0; i < modelNames.size(); ++i) {
        if (!modelNames[i].is_string())
            return fail(fmt::format("models[{}] must be a name", i));
        const std::string name = modelNames[i].get<std::string>();
        // An empty resolver yields an empty prefab, so every name is then refused as unknown.
        engine::Prefab model = models ? models(name) : engine::Prefab();
        if (!model)
            return fail(
                fmt::format("models[{}]: no body model named \"{}\"", i, engine::Printable(name)));
        r.skins.Models.push_back(std::move(model));
    }
    // An empty array skips the loop above and is caught here.
    if (r.skins.Models.empty())
        return fail("models must name at least one body model");
    return r;
}

SkinsResult LoadSkins(const std::string& path, const ModelResolver& models, int minLooks) {
    std::string text;
    // The reader's message is passed on as it is, without the source prefix that ParseSkins adds
    // to its own errors.
    if (std::string error = engine::ReadDataFile(path, text); !error.empty()) {
        SkinsResult r;
        r.error = std::move(error);
        return r;
    }
    return ParseSkins(text, path, models, minLooks);
}

}  // namespace match
