// Runs the engine in a window until it is closed or quits: events before each frame, the frame,
// an optional screenshot, present, then a wait that paces to Engine::targetFrameRate().
#pragma once

#include <string>

#include "engine/platform/platform_events.h"
#include "engine/platform/window_options.h"
#include "engine/render/render_result.h"

namespace engine {
class Engine;
}

namespace engine::platform {

struct RunOptions {
    // Stop after this many frames (0: run until closed or Engine::RequestQuit).
    int frames = 0;
    // Write the last frame to this PNG (needs frames > 0).
    std::string screenshotPath;
    // Receives input events; null feeds them to the engine's Input (InputBridge).
    PlatformEventSink* sink = nullptr;
    // Draw the active scene's screen-space canvases, unless the render system already has an
    // interface provider.
    bool drawCanvases = true;
    // Wait between frames to hold the target frame rate. Tests turn it off: every frame then
    // steps exactly the target frame time, so what a run of N frames shows does not depend on
    // how fast the machine draws.
    bool pace = true;
    // Open game controllers (Window::EnableGamepads): the game does, pictures and tests do not.
    bool gamepads = false;
};

// Opens the window, installs the GL backend in the engine's RenderSystem (adding one if there is
// none), the canvas drawing and the font metrics, turns rendering on, and runs. The engine's
// application quit is raised once at the end, whatever ended the run. An error result (no display,
// no GL, a screenshot that could not be written) carries the message to print before exiting with
// status 1.
RenderResult RunWindowLoop(Engine& engine, const WindowOptions& window, const RunOptions& run = {});

}  // namespace engine::platform
