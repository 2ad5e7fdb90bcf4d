/*
 * Reads back the backend's last picture and writes it as a PNG, returning an error without
 * touching the path when there is no picture.
 */
#include "engine/render/screenshot.h"

#include "engine/render/png_writer.h"

namespace engine {

RenderResult SaveScreenshot(RenderBackend& backend, const std::string& path) {
    const std::shared_ptr<Texture> image = backend.ReadPixels();
    if (!image)
        return RenderResult::Error(
            "screenshot: nothing was rendered to read back; screenshots need a window (or "
            "SDL_VIDEODRIVER=offscreen), not --headless");
    return WritePng(path, *image);
}

}  // namespace engine
