// Offscreen pictures of a running engine for the screenshot tests: a few frames in a hidden GL
// window, then the last one read back. Never leaves its picture file behind.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/platform/window_loop.h"
#include "engine/render/texture.h"
#include "engine/render/texture_loader.h"
#include "temp_path.h"

namespace testing_support {

// Renders `frames` frames offscreen and returns the last picture; null without a GL context.
// The file is the process's own (test runs side by side never share a picture).
inline std::shared_ptr<engine::Texture> Shoot(engine::Engine& eng, int frames, const char* file,
                                              const engine::platform::WindowOptions& window = {}) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string path = TempPath(file);
    engine::platform::RunOptions run;
    run.frames = frames;
    run.pace = false;
    run.screenshotPath = path;
    const engine::RenderResult r = engine::platform::RunWindowLoop(eng, window, run);
    unsetenv("SDL_VIDEODRIVER");
    if (!r)
        return nullptr;
    auto image = engine::TextureLoader::Load(path);
    std::filesystem::remove(path);
    return image;
}

// The pixel at a screen point (origin at the bottom left, as the camera projects).
inline engine::Color At(const engine::Texture& image, engine::Vector2 p) {
    return image.GetPixel(static_cast<int>(p.x), image.height() - 1 - static_cast<int>(p.y));
}

}  // namespace testing_support
