#include "engine/platform/window_loop.h"

#include <SDL2/SDL.h>

#include "engine/core/engine.h"
#include "engine/platform/canvas_rendering.h"
#include "engine/platform/input_bridge.h"
#include "engine/platform/window.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"

namespace engine::platform {

RenderResult RunWindowLoop(Engine& engine, const WindowOptions& options, const RunOptions& run) {
    if (!run.screenshotPath.empty() && run.frames <= 0)
        return RenderResult::Error(
            "--screenshot needs --frames N: the picture is taken after the last of N frames");
    RenderResult result;
    std::unique_ptr<Window> window = Window::Open(options, result);
    if (!window)
        return result;

    RenderSystem* renderer = engine.GetSystem<RenderSystem>();
    if (!renderer)
        renderer = &engine.AddSystem<RenderSystem>();
    std::unique_ptr<RenderBackend> previous =
        renderer->SetBackend(std::make_unique<GLRenderBackend>(window->gles()));
    const bool wasRendering = engine.rendering();
    if (run.drawCanvases && !renderer->hasUIProviders())
        InstallCanvasRendering(*renderer);
    InstallFontMetrics();
    InputBridge bridge;
    PlatformEventSink* sink = run.sink ? run.sink : &bridge;

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    double last = now();
    int frames = 0;
    result = RenderResult::Ok();
    while (true) {
        const double start = now();
        window->PollEvents(engine, sink);
        if (window->closeRequested() || engine.quitRequested())
            break;
        const double target = 1.0 / engine.targetFrameRate();
        const float dt = static_cast<float>(frames == 0 || !run.pace ? target : start - last);
        last = start;
        // A minimised window keeps the game running but draws nothing.
        engine.SetRendering(!window->minimized());
        engine.Frame(dt);
        ++frames;
        const bool done = run.frames > 0 && frames >= run.frames;
        if (done && !run.screenshotPath.empty())
            result = SaveScreenshot(renderer->backend(), run.screenshotPath);
        if (!window->minimized())
            window->Present();
        if (done)
            break;
        if (run.pace) {
            // Sleep most of the wait, then spin the last millisecond for an even pace.
            const double until = start + target;
            for (double left = until - now(); left > 0.0; left = until - now()) {
                if (left > 0.002)
                    SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
            }
        }
    }
    engine.RaiseApplicationQuit();
    engine.SetRendering(wasRendering);
    // GL objects go while the context still exists.
    renderer->SetBackend(std::move(previous));
    window.reset();
    return result;
}

}  // namespace engine::platform
