#include "engine/render/texture_loader.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/picture_size.h"
#include "engine/render/file_bytes.h"

namespace engine {

std::shared_ptr<Texture> TextureLoader::Load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        Log::Warning(
            "texture '{}' could not be read (missing or unreadable); using the checker "
            "stand-in",
            path);
        return Texture::Missing();
    }
    return LoadFromMemory(bytes, path);
}

std::shared_ptr<Texture> TextureLoader::LoadFromMemory(std::span<const uint8_t> bytes,
                                                       const std::string& name) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = nullptr;
    const bool sized = !bytes.empty() && bytes.size() <= static_cast<size_t>(INT32_MAX);
    // The header first: a picture that claims a huge size is refused before a byte is allocated.
    if (int64_t cw = 0, ch = 0;
        ClaimedPictureSize(bytes, cw, ch) &&
        (cw > kMaxTextureSide || ch > kMaxTextureSide || cw * ch > int64_t{kMaxTexturePixels})) {
        Log::Warning(
            "texture '{}' is {}x{} pixels, more than a texture may be ({} a side, {} in all); "
            "using the checker stand-in",
            name, cw, ch, kMaxTextureSide, kMaxTexturePixels);
        return Texture::Missing();
    }
    if (sized)
        data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h,
                                     &channels, 4);
    if (!data) {
        Log::Warning("texture '{}' could not be decoded ({}); using the checker stand-in", name,
                     bytes.empty() ? "empty file" : stbi_failure_reason());
        return Texture::Missing();
    }
    auto tex = std::make_shared<Texture>(w, h, name);
    std::vector<uint8_t>& px = tex->MutablePixels();
    std::copy(data, data + static_cast<size_t>(w) * h * 4, px.begin());
    stbi_image_free(data);
    return tex;
}

}  // namespace engine
