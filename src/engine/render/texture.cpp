#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>

#include "engine/render/gpu_releases.h"

namespace engine {

// Rounds half away from zero, as lround does, without its library call: textures drawn at load
// set every pixel through here, and in the browser build that call is the costliest part of it.
static uint8_t ToByte(float v) {
    if (!(v > 0.0f))  // also NaN
        return 0;
    if (v >= 1.0f)
        return 255;
    const float scaled = v * 255.0f;
    const int whole = static_cast<int>(scaled);
    // Exact: the fraction of a float below 256 is itself a float.
    return static_cast<uint8_t>(whole + (scaled - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

static uint64_t NextTextureId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// Never destroyed: textures held by statics are destroyed at exit, in no set order.
static GpuReleases& TextureReleases() {
    static GpuReleases* releases = new GpuReleases;
    return *releases;
}

Texture::~Texture() {
    TextureReleases().Released(_id);
}

void Texture::ListenForReleases(bool on) {
    TextureReleases().Listen(on);
}

void Texture::TakeReleased(std::vector<uint64_t>& out) {
    TextureReleases().Take(out);
}

Texture::Texture(int width, int height, std::string name)
    : _width(std::max(width, 1)),
      _height(std::max(height, 1)),
      _name(std::move(name)),
      _id(NextTextureId()),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 255) {}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return;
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
    for (size_t i = 0; i < _pixels.size(); i += 4)
        std::copy(px, px + 4, &_pixels[i]);
    ++_version;
}

std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> white = std::make_shared<Texture>(1, 1, "white");
    return white;
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, const Color& a, const Color& b,
                                          std::string name) {
    auto t = std::make_shared<Texture>(size, size, std::move(name));
    cells = std::max(cells, 1);
    const int w = t->width();
    const uint8_t ca[4] = {ToByte(a.r), ToByte(a.g), ToByte(a.b), ToByte(a.a)};
    const uint8_t cb[4] = {ToByte(b.r), ToByte(b.g), ToByte(b.b), ToByte(b.a)};
    std::vector<uint8_t>& px = t->MutablePixels();
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            const bool odd = ((x * cells / w) + (y * cells / w)) % 2 != 0;
            std::copy(odd ? cb : ca, (odd ? cb : ca) + 4,
                      &px[(static_cast<size_t>(y) * w + x) * 4]);
        }
    t->filterMode = FilterMode::Point;
    return t;
}

std::shared_ptr<Texture> Texture::Missing() {
    static std::shared_ptr<Texture> missing =
        Checker(64, 8, Color(1.0f, 0.0f, 1.0f), Color::black(), "missing");
    return missing;
}

}  // namespace engine
