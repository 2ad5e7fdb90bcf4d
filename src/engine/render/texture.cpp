#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

static uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Texture::Texture(int width, int height, std::string name)
    : _width(std::max(width, 1)), _height(std::max(height, 1)), _name(std::move(name)),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 255) {}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++_version;
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::Fill(const Color& c) {
    const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (size_t i = 0; i < _pixels.size(); i += 4) std::copy(px, px + 4, &_pixels[i]);
    ++_version;
}

std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> white = std::make_shared<Texture>(1, 1, "white");
    return white;
}

}  // namespace engine
