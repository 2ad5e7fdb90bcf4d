// A fabricated player profile: a portrait number, a gender, a name and, once downloaded, the
// portrait. Plain data, shared by whoever asked for it and the download that fills `image`.
#pragma once

#include <memory>
#include <string>

#include "engine/render/sprite.h"

namespace utils {

struct PlayerProfile {
    // 0-99: the portrait number, and the base of the name's index.
    int ID = 0;
    // 0 selects the women's portraits, 1 the men's.
    int gender = 0;
    std::string pseudo;
    // Empty until the portrait arrives (and for good when its download fails).
    std::shared_ptr<engine::Sprite> image;
};

}  // namespace utils
