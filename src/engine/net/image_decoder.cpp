#include "engine/net/image_decoder.h"

#include <algorithm>
#include <climits>
#include <initializer_list>

#include <fmt/format.h>

#include "engine/core/picture_size.h"
#include "engine/render/picture_codec.h"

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
    int width = 0, height = 0, channels = 0;
    // Before the decoder reads anything, even the header: the faults it would mishandle.
    if (const char* fault = PictureFault(bytes)) {
        out.error = fmt::format("not an image ({})", fault);
        return out;
    }
    // Read the header first, so that a huge picture is refused before it is allocated; the size
    // it claims is read by us, as the decoder refuses a huge one without saying how huge.
    if (int64_t cw = 0, ch = 0;
        ClaimedPictureSize(bytes, cw, ch) && (cw > limits.maxWidth || ch > limits.maxHeight)) {
        out.error = fmt::format("image of {}x{} pixels is larger than the {}x{} allowed", cw, ch,
                                limits.maxWidth, limits.maxHeight);
        return out;
    }
    if (std::string error; !ReadPictureInfo(bytes, width, height, channels, error)) {
        out.error = fmt::format("not an image ({})", error);
        return out;
    }
    if (width <= 0 || height <= 0 || width > limits.maxWidth || height > limits.maxHeight) {
        out.error = fmt::format("image of {}x{} pixels is larger than the {}x{} allowed", width,
                                height, limits.maxWidth, limits.maxHeight);
        return out;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (std::string error; !DecodePictureRgba(bytes, w, h, rgba, error)) {
        out.error = fmt::format("not an image ({})", error);
        return out;
    }
    // The header and the decoder agree unless the file lies; trust only what was decoded.
    if (w != width || h != height) {
        out.error = "not an image (inconsistent size)";
        return out;
    }
    auto texture = std::make_shared<Texture>(w, h, std::move(name));
    texture->MutablePixels() = std::move(rgba);
    out.texture = std::move(texture);
    return out;
}

}  // namespace engine
