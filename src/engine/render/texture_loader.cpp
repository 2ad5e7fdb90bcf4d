/*
 * Turns picture bytes into a Texture in steps: size check, decoding, wrapping. Any step that fails
 * logs a warning and hands back the shared Texture::Missing(). Load only fetches the bytes and
 * passes its path on as the name, so both entry points keep the same limits.
 */
#include "engine/render/texture_loader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/picture_size.h"
#include "engine/render/file_bytes.h"
#include "engine/render/picture_codec.h"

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

// An 8192x8192 picture passes both side limits yet is refused, as its 67108864 pixels exceed
// 16777216. When no size can be read from the header, the decoder decides.
std::shared_ptr<Texture> TextureLoader::LoadFromMemory(std::span<const uint8_t> bytes,
                                                       const std::string& name) {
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
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (std::string error; !DecodePictureRgba(bytes, w, h, rgba, error)) {
        Log::Warning("texture '{}' could not be decoded ({}); using the checker stand-in", name,
                     error);
        return Texture::Missing();
    }
    auto tex = std::make_shared<Texture>(w, h, name);
    // Replaces the constructor's white fill and raises the version.
    tex->MutablePixels() = std::move(rgba);
    return tex;
}

}  // namespace engine
