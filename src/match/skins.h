// The catalogue of looks: body textures, the strand colour and the forced flag of each look, and
// the body model templates. Loaded once from assets/skins.json; never written while playing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/prefab.h"
#include "engine/render/texture.h"

namespace match {

class Skins {
public:
    struct SkinDatas {
        std::vector<std::shared_ptr<engine::Texture>> Textures;
        engine::Color Color;
        bool ForceColor = false;
        // The strand colour of the colour-safe palette (the player's setting); Color when unset.
        engine::Color SafeColor;
    };

    std::vector<SkinDatas> SkinColors;
    std::vector<engine::Prefab> Models;

    // Every look takes its colour-safe strand colour.
    void UseSafeColors() {
        for (SkinDatas& look : SkinColors)
            look.Color = look.SafeColor;
    }
};

// Finds a body model template by the name the catalogue gives; an empty prefab when unknown.
using ModelResolver = std::function<engine::Prefab(const std::string& name)>;

struct SkinsResult {
    Skins skins;
    std::string error;  // one line naming the file and field; empty on success
    bool ok() const { return error.empty(); }
};

// Reads a catalogue: {"looks": [{"color": "#RRGGBB", "safe_color": "#RRGGBB", "force": false,
// "textures": [{"pattern": "stripes", "base": "#RRGGBB", "accent": "#RRGGBB"}]}], "models":
// ["name", ...]}.
// From `minLooks` to kMaxLooks looks, each with 1 to kMaxTexturesPerLook textures, and 1 to
// kMaxModels known models; colours are always in range by their form. The caps bound the
// textures made at start-up (each 64 x 64).
constexpr size_t kMaxLooks = 64;
constexpr size_t kMaxTexturesPerLook = 8;
constexpr size_t kMaxModels = 16;

SkinsResult LoadSkins(const std::string& path, const ModelResolver& models, int minLooks);
SkinsResult ParseSkins(const std::string& text, const std::string& source,
                       const ModelResolver& models, int minLooks);

}  // namespace match
