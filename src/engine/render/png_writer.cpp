#include "engine/render/png_writer.h"

#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace engine {

namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

RenderResult WritePng(const std::string& path, int width, int height,
                      std::span<const uint8_t> rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return RenderResult::Error("screenshot: no image to write (empty or short pixel buffer)");
    std::vector<uint8_t> encoded;
    if (!stbi_write_png_to_func(Append, &encoded, width, height, 4, rgba.data(), width * 4))
        return RenderResult::Error("screenshot: PNG encoding failed");
    // Written beside the target and renamed, so a failed write never leaves half a file.
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return RenderResult::Error("screenshot: cannot create '" + path +
                                       "'; check that the folder exists and is writable");
        out.write(reinterpret_cast<const char*>(encoded.data()),
                  static_cast<std::streamsize>(encoded.size()));
        if (!out.flush()) {
            out.close();
            std::remove(temp.c_str());
            return RenderResult::Error("screenshot: writing '" + path + "' failed (disk full?)");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return RenderResult::Error("screenshot: cannot replace '" + path + "': " + ec.message());
    }
    return RenderResult::Ok();
}

}  // namespace engine
