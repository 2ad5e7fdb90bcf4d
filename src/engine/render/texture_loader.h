// Decodes PNG and JPEG files (stb_image) into Textures. A missing or corrupt file logs one line
// and yields the visible magenta checker, never a crash or a null texture.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/texture.h"

namespace engine {

class TextureLoader {
public:
    // Larger pictures are refused from their header, before decoding: 16 M pixels is 64 MB.
    static constexpr int kMaxTextureSide = 8192;
    static constexpr int kMaxTexturePixels = 4096 * 4096;

    // The decoded file, or Texture::Missing() after one log line naming the file and the cause.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // The same from bytes in memory; `name` labels the log line and the texture.
    static std::shared_ptr<Texture> LoadFromMemory(std::span<const uint8_t> bytes,
                                                   const std::string& name);
};

}  // namespace engine
