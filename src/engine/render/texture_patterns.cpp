/*
 * Parses pattern names and paints square two-colour textures, choosing accent or base for each
 * pixel. A cell is an eighth of the side, at least one pixel, so the default 64 gives cells of 8.
 */
#include "engine/render/texture_patterns.h"

namespace engine {

// An unknown name leaves `out` untouched.
bool ParseTexturePattern(std::string_view name, TexturePattern& out) {
    if (name == "solid")
        out = TexturePattern::Solid;
    else if (name == "stripes")
        out = TexturePattern::Stripes;
    else if (name == "dots")
        out = TexturePattern::Dots;
    else if (name == "checker")
        out = TexturePattern::Checker;
    else
        return false;
    return true;
}

std::shared_ptr<Texture> MakePatternTexture(TexturePattern pattern, const Color& base,
                                            const Color& accent, int size, std::string name) {
    auto tex = std::make_shared<Texture>(size, size, std::move(name));
    const int cell = std::max(size / 8, 1);
    // Loops over the texture's own sides, since its constructor raises a size below 1 to 1.
    for (int y = 0; y < tex->height(); ++y) {
        for (int x = 0; x < tex->width(); ++x) {
            bool on = false;
            switch (pattern) {
                case TexturePattern::Solid:
                    break;
                case TexturePattern::Stripes:
                    on = ((x + y) / cell) % 2 == 0;
                    break;
                case TexturePattern::Checker:
                    on = ((x / cell) + (y / cell)) % 2 == 0;
                    break;
                case TexturePattern::Dots: {
                    // Dots repeat every two cells. With cells of 8, cx and cy run from -8 to 7 and
                    // the accent fills squared distances below 32.
                    const int cx = (x % (cell * 2)) - cell, cy = (y % (cell * 2)) - cell;
                    on = cx * cx + cy * cy < (cell * cell) / 2;
                    break;
                }
            }
            tex->SetPixel(x, y, on ? accent : base);
        }
    }
    return tex;
}

}  // namespace engine
