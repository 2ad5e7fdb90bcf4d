// How the window is opened: size, full screen, GL flavour. Filled by the app from its command
// line (--window WxH, --fullscreen, --gles). Plain data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

struct WindowOptions {
    std::string title = "Tangle Arena";
    // Window size in screen coordinates; phone-shaped by default.
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool highDpi = true;
    // Ask for an OpenGL ES 3.0 context instead of OpenGL 3.3 core.
    bool gles = false;
    bool vsync = true;
    // The window's icon: `iconSize` x `iconSize` RGBA8 pixels, top row first; none when empty
    // or the wrong size.
    std::vector<uint8_t> icon;
    int iconSize = 0;
};

struct WindowSize {
    int width = 0, height = 0;
};

// Reads "WxH" (for --window); nullopt for anything else or sizes outside 64..16384.
std::optional<WindowSize> ParseWindowSize(std::string_view text);

}  // namespace engine::platform
