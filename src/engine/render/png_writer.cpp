#include "engine/render/png_writer.h"

#include <stb_image_write.h>

#include <string_view>
#include <vector>

#include "engine/core/output_file.h"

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
    // Written beside the target and renamed, so a failed write never leaves half a file and a
    // device or pipe given as the target is never replaced.
    OutputFile out;
    if (std::string why = out.Open(path); !why.empty())
        return RenderResult::Error("screenshot: " + why);
    out.Write(std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
    if (std::string why = out.Commit(); !why.empty())
        return RenderResult::Error("screenshot: " + why);
    return RenderResult::Ok();
}

}  // namespace engine
