// An RGBA8 image kept on the CPU, uploaded by the renderer when it draws. Shared by renderers,
// materials, sprites and the interface; decoding files lives with the renderer, not here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    Texture(int width, int height, std::string name = "");
    ~Texture();
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;

    // While a GPU backend listens, the ids of destroyed textures are kept for it to free their
    // copies (TakeReleased); with none listening nothing is kept.
    static void ListenForReleases(bool on);
    static void TakeReleased(std::vector<uint64_t>& out);

    int width() const { return _width; }
    int height() const { return _height; }
    const std::string& name() const { return _name; }
    // Unique for the life of the process, so GPU caches never confuse a freed texture with a new
    // one.
    uint64_t id() const { return _id; }

    // Sampling, read by the renderer at upload.
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    // Rows from the top, 4 bytes a pixel (r, g, b, a).
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    std::vector<uint8_t>& MutablePixels() {
        ++_version;
        return _pixels;
    }
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    void Fill(const Color& c);

    // Increases on every change, so the renderer knows when to upload again.
    uint32_t version() const { return _version; }

    // Renderer-owned handle (0 until uploaded); the renderer frees it.
    uint32_t gpuHandle = 0;
    uint32_t gpuVersion = 0;

    // A 1x1 white texture, the default for untextured materials and plain images.
    static std::shared_ptr<Texture> White();
    // A checkerboard of `cells` x `cells` squares; also the visible stand-in for a texture that
    // failed to load.
    static std::shared_ptr<Texture> Checker(int size, int cells, const Color& a, const Color& b,
                                            std::string name = "checker");
    // The shared stand-in for missing or broken texture files (magenta and black).
    static std::shared_ptr<Texture> Missing();

private:
    int _width, _height;
    std::string _name;
    uint64_t _id;
    std::vector<uint8_t> _pixels;
    uint32_t _version = 1;
};

}  // namespace engine
