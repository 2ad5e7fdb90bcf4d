/*
 * Wraps a whole texture as a sprite, a null one becoming the shared 1x1 white; sizes are read
 * before the pointer moves.
 */
#include "engine/render/sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    if (!texture)
        texture = Texture::White();
    s->rect = {0.0f, 0.0f, static_cast<float>(texture->width()),
               static_cast<float>(texture->height())};
    s->texture = std::move(texture);
    s->name = std::move(name);
    return s;
}

}  // namespace engine
