// The game's window: an SDL2 window with a GL 3.3 core (or GLES 3.0) context, its events turned
// into PlatformEvents, and the engine's application pause and quit events. Game controllers come
// and go with it (gamepads.h). No SDL type leaves
// this folder. One window at a time.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/platform_events.h"
#include "engine/platform/window_options.h"
#include "engine/render/render_result.h"

namespace engine {
class Engine;
}

namespace engine::platform {

class Window {
public:
    // Opens the window and makes its context current; null with `result` saying what to do
    // (no display: run --headless or with SDL_VIDEODRIVER=offscreen; no GL 3.3: try --gles).
    static std::unique_ptr<Window> Open(const WindowOptions& options, RenderResult& result);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event. Losing focus or being minimised raises the engine's
    // application pause (true), getting them back raises it with false; input goes to `sink`
    // (may be null). Closing the window sets closeRequested(); the caller raises the quit.
    void PollEvents(Engine& engine, PlatformEventSink* sink);
    bool closeRequested() const;
    // Shows the frame just drawn.
    void Present();

    // Size of the drawable area in pixels (also written to Screen).
    int drawableWidth() const;
    int drawableHeight() const;
    bool minimized() const;
    bool focused() const;
    bool gles() const;
    // Opens the game controllers attached and those plugged in later, and makes them the
    // engine's haptics backend. Off until asked: pictures and tests have nobody holding one.
    void EnableGamepads();
    // Game controllers attached now (0 until enabled).
    int gamepadCount() const;
    // Whether the options' icon was handed to the window.
    bool hasIcon() const;
    // "OpenGL ES 3.2 Mesa ..." or similar, for the log.
    const std::string& glDescription() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::platform
