// Writes RGBA8 pixels to a PNG file (stb_image_write): screenshots and test captures. Reports a
// failure as a result; never throws and never writes a partial image over an existing one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/render/render_result.h"
#include "engine/render/texture.h"

namespace engine {

// Rows from the top, 4 bytes a pixel.
RenderResult WritePng(const std::string& path, int width, int height,
                      std::span<const uint8_t> rgba);
inline RenderResult WritePng(const std::string& path, const Texture& image) {
    return WritePng(path, image.width(), image.height(), image.pixels());
}

}  // namespace engine
