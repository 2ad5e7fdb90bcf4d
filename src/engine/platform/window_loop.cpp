#include "engine/platform/window_loop.h"

#include <SDL2/SDL.h>

#include <chrono>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "engine/core/engine.h"
#include "engine/platform/canvas_rendering.h"
#include "engine/platform/input_bridge.h"
#include "engine/platform/window.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/time/frame_pacer.h"

namespace engine::platform {

#if defined(__EMSCRIPTEN__)
namespace {
// For the page's tests and figures: frames run, when the first one was, the CPU they took, and
// each frame's end and CPU once a measurement sets window.taFrameLog to an array.
// clang-format off
EM_JS(void, PageFrameDone, (int frames, double cpuMs), {
    window.taFrames = frames;
    if (frames === 1) window.taFirstFrame = performance.now();
    window.taFrameCpuMs = (window.taFrameCpuMs || 0) + cpuMs;
    if (window.taFrameLog) window.taFrameLog.push([performance.now(), cpuMs]);
});
// Frames to run at each refresh, unpaced, at exactly the frame time (0: paced play). Tests set
// window.taStepsPerRefresh to play a match to its end faster than real time.
EM_JS(int, PageStepsPerRefresh, (), { return (window.taStepsPerRefresh | 0); });
// clang-format on
}  // namespace
#endif

RenderResult RunWindowLoop(Engine& engine, const WindowOptions& options, const RunOptions& run) {
    if (!run.screenshotPath.empty() && run.frames <= 0)
        return RenderResult::Error(
            "--screenshot needs --frames N: the picture is taken after the last of N frames");
    RenderResult result;
    std::unique_ptr<Window> window = Window::Open(options, result);
    if (!window)
        return result;
    if (run.gamepads)
        window->EnableGamepads();

    RenderSystem* renderer = engine.GetSystem<RenderSystem>();
    if (!renderer)
        renderer = &engine.AddSystem<RenderSystem>();
    std::unique_ptr<RenderBackend> previous =
        renderer->SetBackend(std::make_unique<GLRenderBackend>(window->gles()));
    const bool wasRendering = engine.rendering();
    if (run.drawCanvases && !renderer->hasUIProviders())
        InstallCanvasRendering(*renderer);
    InstallFontMetrics();

#if defined(__EMSCRIPTEN__)
    // The page's loop: the browser calls back once per display refresh, and a frame runs when the
    // requested frame time has passed. While the tab is hidden the browser calls nothing, so the
    // game stands still; the first frame back steps one frame time, not the time away.
    struct PageLoop {
        Engine* engine;
        std::unique_ptr<Window> window;
        RenderSystem* renderer;
        std::unique_ptr<RenderBackend> previous;
        bool wasRendering;
        InputBridge bridge;
        PlatformEventSink* sink;
        RunOptions run;
        double last = -1.0;
        int frames = 0;
    };
    auto* page = new PageLoop{
        &engine, std::move(window), renderer, std::move(previous), wasRendering, {}, nullptr, run};
    page->sink = run.sink ? run.sink : &page->bridge;
    const auto step = [](void* arg) {
        PageLoop& p = *static_cast<PageLoop*>(arg);
        const double now = emscripten_get_now() / 1000.0;
        const double target = 1.0 / p.engine->targetFrameRate();
        p.window->PollEvents(*p.engine, p.sink);
        // After the frames asked for, the page keeps its last picture (the window stays).
        if (p.run.frames > 0 && p.frames >= p.run.frames) {
            emscripten_cancel_main_loop();
            return;
        }
        if (p.window->closeRequested() || p.engine->quitRequested()) {
            emscripten_cancel_main_loop();
            p.engine->RaiseApplicationQuit();
            p.engine->SetRendering(p.wasRendering);
            p.renderer->SetBackend(std::move(p.previous));
            delete &p;
            return;
        }
        if (const int steps = PageStepsPerRefresh(); steps > 0) {
            for (int i = 0; i < steps; ++i) {
                const double began = emscripten_get_now();
                p.engine->SetRendering(i == steps - 1);
                p.engine->Frame(static_cast<float>(target));
                ++p.frames;
                PageFrameDone(p.frames, emscripten_get_now() - began);
            }
            p.window->Present();
            p.last = now;
            return;
        }
        // A refresh a little early still counts, so 30 fps on a 60 Hz display takes every other.
        const double since = now - p.last;
        if (p.last >= 0.0 && since < target - 0.004)
            return;
        // A run of a fixed number of frames (a picture to compare) steps exactly the frame time,
        // so that what it shows does not depend on how fast the browser draws.
        const bool resumed = p.last < 0.0 || since > 0.5 || !p.run.pace || p.run.frames > 0;
        const float dt = static_cast<float>(resumed ? target : since);
        p.last = now;
        p.engine->SetRendering(true);
        const double began = emscripten_get_now();
        p.engine->Frame(dt);
        ++p.frames;
        p.window->Present();
        PageFrameDone(p.frames, emscripten_get_now() - began);
    };
    result = RenderResult::Ok();
    emscripten_set_main_loop_arg(step, page, 0, 1);
    return result;  // not reached: the browser owns the loop from here
#else
    InputBridge bridge;
    PlatformEventSink* sink = run.sink ? run.sink : &bridge;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    double last = now();
    int frames = 0;
    result = RenderResult::Ok();
    while (true) {
        const double start = now();
        const PaceClock::time_point paceStart = PaceClock::now();
        window->PollEvents(engine, sink);
        if (window->closeRequested() || engine.quitRequested())
            break;
        const double target = 1.0 / engine.targetFrameRate();
        // As in the browser: a run of a fixed number of frames (a picture to compare) steps
        // exactly the frame time, so that what it shows does not depend on the machine's speed.
        const bool exact = frames == 0 || !run.pace || run.frames > 0;
        const float dt = static_cast<float>(exact ? target : start - last);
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
        if (run.pace)
            SleepUntil(paceStart + std::chrono::duration_cast<PaceClock::duration>(
                                       std::chrono::duration<double>(target)));
    }
#endif
    engine.RaiseApplicationQuit();
    engine.SetRendering(wasRendering);
    // GL objects go while the context still exists.
    renderer->SetBackend(std::move(previous));
    window.reset();
    return result;
}

}  // namespace engine::platform
