// An RGBA8 image kept on the CPU, uploaded by the renderer when it draws. Shared by renderers,
// materials, sprites and the interface; decoding files lives with the renderer, not here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace engine {

class Texture {
public:
    Texture(int width, int height, std::string name = "");

    int width() const { return _width; }
    int height() const { return _height; }
    const std::string& name() const { return _name; }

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

private:
    int _width, _height;
    std::string _name;
    std::vector<uint8_t> _pixels;
    uint32_t _version = 1;
};

}  // namespace engine
