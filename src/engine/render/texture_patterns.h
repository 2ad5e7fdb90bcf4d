// Textures drawn in code: plain, stripes, dots and checks in two colours. Every look of the game
// is made this way, so no image file has to ship. Pure CPU work; no GL.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/render/texture.h"

namespace engine {

enum class TexturePattern { Solid, Stripes, Dots, Checker };

// The pattern named "solid", "stripes", "dots" or "checker"; false for any other name.
bool ParseTexturePattern(std::string_view name, TexturePattern& out);

// A square texture of `size` pixels: `base` with `accent` drawn in the pattern.
std::shared_ptr<Texture> MakePatternTexture(TexturePattern pattern, const Color& base,
                                            const Color& accent, int size = 64,
                                            std::string name = "");

}  // namespace engine
