// Writes the portrait target's seed pictures: small PNG, JPEG, BMP and TGA files drawn here, in
// each channel count, so that the fuzzer starts inside every decoder. Run once; the files are
// checked in. Build: c++ -std=c++20 make_image_seeds.cpp -lstb; run with the output folder.
#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const std::string dir = argv[1];
    const int w = 5, h = 3;
    for (int channels = 1; channels <= 4; ++channels) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w * h * channels));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 37 + channels * 11);
        const std::string stem = dir + "/" + std::to_string(channels) + "ch";
        stbi_write_png((stem + ".png").c_str(), w, h, channels, pixels.data(), w * channels);
        stbi_write_jpg((stem + ".jpg").c_str(), w, h, channels, pixels.data(), 80);
        stbi_write_bmp((stem + ".bmp").c_str(), w, h, channels, pixels.data());
        stbi_write_tga((stem + ".tga").c_str(), w, h, channels, pixels.data());
    }
    return 0;
}
