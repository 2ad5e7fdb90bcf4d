// Encodes small pictures as PNG bytes in memory for tests (stb_image_write from Debian's libstb).
// Test code only.
#pragma once

#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A w x h picture with `channels` per pixel whose pixel (x, y) has channel c = (x * 7 + y * 13
// + c * 50) % 256, so a decoder's rows and channels can be checked.
inline std::vector<uint8_t> TestPixels(int w, int h, int channels) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * channels));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[static_cast<size_t>((y * w + x) * channels + c)] =
                    static_cast<uint8_t>((x * 7 + y * 13 + c * 50) % 256);
    return pixels;
}

inline std::string EncodePng(int w, int h, int channels) {
    const std::vector<uint8_t> pixels = TestPixels(w, h, channels);
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &out, w, h, channels, pixels.data(), w * channels);
    return out;
}

}  // namespace testing_support
