#include "engine/net/image_decoder.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>

#include <fmt/format.h>

namespace engine {

DecodedImage DecodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits,
                         std::string name) {
    DecodedImage out;
    if (bytes.empty()) {
        out.error = "not an image: the body is empty";
        return out;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        out.error = "not an image: the body is too large to decode";
        return out;
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Read the header first, so that a huge picture is refused before it is allocated.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        out.error = fmt::format("not an image ({})", stbi_failure_reason());
        return out;
    }
    if (width <= 0 || height <= 0 || width > limits.maxWidth || height > limits.maxHeight) {
        out.error = fmt::format("image of {}x{} pixels is larger than the {}x{} allowed", width,
                                height, limits.maxWidth, limits.maxHeight);
        return out;
    }
    int w = 0, h = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!pixels) {
        out.error = fmt::format("not an image ({})", stbi_failure_reason());
        return out;
    }
    // The header and the decoder agree unless the file lies; trust only what was decoded.
    if (w != width || h != height) {
        stbi_image_free(pixels);
        out.error = "not an image (inconsistent size)";
        return out;
    }
    auto texture = std::make_shared<Texture>(w, h, std::move(name));
    std::vector<uint8_t>& dst = texture->MutablePixels();
    std::memcpy(dst.data(), pixels, static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    stbi_image_free(pixels);
    out.texture = std::move(texture);
    return out;
}

}  // namespace engine
