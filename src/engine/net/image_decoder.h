// Decodes a downloaded image (PNG, JPEG, GIF or BMP; nothing else) from memory into an RGBA
// texture, within pixel limits. Pure and thread-safe: it never logs and never touches the scene.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/texture.h"

namespace engine {

// The largest picture accepted; a bigger one is refused before any pixel is decoded.
struct ImageLimits {
    int maxWidth = 4096;
    int maxHeight = 4096;
};

struct DecodedImage {
    std::shared_ptr<Texture> texture;
    std::string error;  // empty on success: what was wrong with the bytes

    bool ok() const { return error.empty() && texture != nullptr; }
};

// Rows from the top, four bytes a pixel, whatever the file's own layout.
DecodedImage DecodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits,
                         std::string name = "");

}  // namespace engine
