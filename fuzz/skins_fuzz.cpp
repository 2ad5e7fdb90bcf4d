// The look-catalogue loader on any text, then the content check the start-up runs on what it
// accepts (every body model can hang hair), as the game does with the shipped tuning record.
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "match/constants.h"
#include "match/skins.h"
#include "scenes/main_scene.h"
#include "scenes/prefabs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static const int players = [] {
        const match::ConstantsResult c =
            match::ParseConstants(fuzz::AssetText("tuning.json"), "tuning.json");
        FUZZ_CHECK(c.ok());
        return c.constants.PlayerCount;
    }();
    const match::SkinsResult r =
        match::ParseSkins(fuzz::Text(data, size), "skins.json", scenes::BodyModel, players);
    if (!r.ok()) {
        FUZZ_CHECK(r.error.rfind("skins.json", 0) == 0 && r.error.find('\n') == std::string::npos);
        return 0;
    }
    FUZZ_CHECK(static_cast<int>(r.skins.SkinColors.size()) >= players && !r.skins.Models.empty());
    for (const auto& look : r.skins.SkinColors)
        for (const auto& texture : look.Textures)
            FUZZ_CHECK(texture && texture->width() > 0 && texture->height() > 0);
    const std::string check =
        scenes::CheckHairPoints(scenes::CharacterTemplate(), r.skins.Models, "skins.json");
    FUZZ_CHECK(check.find('\n') == std::string::npos);
    return 0;
}
