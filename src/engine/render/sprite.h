// A rectangle of a texture used by interface images (badges, arrows, panels). Plain data.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture> texture;
    // Pixel rectangle inside the texture: x, y from the top-left, width, height.
    Vector4 rect{0.0f};
    // 0..1 inside the rectangle; (0.5, 0.5) is the centre.
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    std::string name;

    // The whole of `texture` as one sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture,
                                               std::string name = "");
};

}  // namespace engine
