/*
 * Opens an SDL window with an OpenGL context, then turns SDL's event queue into PlatformEvents and
 * pause changes for the engine. Window::Open builds an Impl step by step and gives it to a Window
 * only once everything has succeeded; on an earlier return the Impl's destructor undoes what was
 * done. PollEvents updates the flags and sizes in Impl, passes input to the sink, and compares the
 * pause state with the last one reported after the queue is empty. The cached sizes tie the parts
 * together: RefreshSize fills them, and the mouse and finger conversions and the size getters read
 * them.
 */
#include "engine/platform/window.h"

#include <SDL2/SDL.h>
#include "engine/render/gl/gl_api.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/screen.h"
#include "engine/platform/gamepads.h"

namespace engine::platform {

namespace {

// Letters, digits and function keys are mapped by their distance from the first of their range, so
// SDLK_c gives PlatformKey::A + 2. This relies on PlatformKey keeping A to Z, Alpha0 to Alpha9 and
// F1 to F12 consecutive and in order. A key without a mapping gives None, which PollEvents drops.
PlatformKey MapKey(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<PlatformKey>(static_cast<int>(PlatformKey::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<PlatformKey>(static_cast<int>(PlatformKey::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<PlatformKey>(static_cast<int>(PlatformKey::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_SPACE:
            return PlatformKey::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return PlatformKey::Return;
        case SDLK_ESCAPE:
        // The Android back button arrives as SDLK_AC_BACK and so acts as Escape.
        case SDLK_AC_BACK:
            return PlatformKey::Escape;
        case SDLK_BACKSPACE:
            return PlatformKey::Backspace;
        case SDLK_TAB:
            return PlatformKey::Tab;
        case SDLK_DELETE:
            return PlatformKey::Delete;
        case SDLK_LSHIFT:
            return PlatformKey::LeftShift;
        case SDLK_RSHIFT:
            return PlatformKey::RightShift;
        case SDLK_LCTRL:
            return PlatformKey::LeftControl;
        case SDLK_RCTRL:
            return PlatformKey::RightControl;
        case SDLK_LALT:
            return PlatformKey::LeftAlt;
        case SDLK_RALT:
            return PlatformKey::RightAlt;
        case SDLK_LGUI:
            return PlatformKey::LeftCommand;
        case SDLK_RGUI:
            return PlatformKey::RightCommand;
        case SDLK_UP:
            return PlatformKey::UpArrow;
        case SDLK_DOWN:
            return PlatformKey::DownArrow;
        case SDLK_LEFT:
            return PlatformKey::LeftArrow;
        case SDLK_RIGHT:
            return PlatformKey::RightArrow;
        default:
            return PlatformKey::None;
    }
}

// SDL numbers left 1, middle 2 and right 3, while PlatformEvent wants right before middle, so
// those two are swapped. Further buttons just move down by one: SDL's X1, which is 4, becomes 3.
int MapButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return static_cast<int>(b) - 1;
    }
}

// True only when the environment variable is set and its whole value equals the driver's name,
// ignoring case.
bool Requested(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && SDL_strcasecmp(asked, driver) == 0;
}

constexpr const char* kNoDisplay =
    "no display to open a window on. Run with --headless to play without a window, or set "
    "SDL_VIDEODRIVER=offscreen to render without a display (for --screenshot), or use xvfb-run";

}  // namespace

// Owns the SDL side of the window. Open creates it right after the video subsystem has started, so
// that its destructor's SDL_QuitSubSystem matches that start on every later path, including failed
// opens where window or context is still null.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    bool hasIcon = false;
    bool closeRequested = false;
    // Kept apart because they end independently: a window that is restored but still lacks the
    // focus has to stay paused.
    bool focused = true, minimized = false, background = false;
    // The pause state last reported to the engine; comparing against it is what limits the reports
    // to changes.
    bool paused = false;
    // Drawable sizes are pixels and window sizes are SDL's window units; on a high-DPI display the
    // two differ.
    int drawableW = 0, drawableH = 0, windowW = 0, windowH = 0;
    std::string description;
    std::unique_ptr<Gamepads> gamepads;

    // The order matters: controllers are closed while SDL is still running, the context goes
    // before the window it was made for, and the video subsystem is released last.
    ~Impl() {
        gamepads.reset();
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void RefreshSize() {
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        SDL_GetWindowSize(window, &windowW, &windowH);
        // A size of zero is kept in the fields but not passed on, so Screen holds on to its last
        // usable size.
        if (drawableW > 0 && drawableH > 0)
            Screen::SetSize(drawableW, drawableH);
        float ddpi = 0.0f;
        const int display = SDL_GetWindowDisplayIndex(window);
        // If the display or its DPI cannot be found, Screen's DPI is left as it was.
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0)
            Screen::SetDpi(ddpi);
    }

    // Window coordinates (top-left origin) to drawable pixels (bottom-left origin).
    Vector2 ToPixels(float x, float y) const {
        // For an 800x600 window with a 1600x1200 drawable both scales are 2, so the point (100,
        // 50) becomes (200, 1200 - 100) = (200, 1100). A window size of zero falls back to a scale
        // of 1 rather than dividing by it.
        const float sx = windowW > 0 ? static_cast<float>(drawableW) / windowW : 1.0f;
        const float sy = windowH > 0 ? static_cast<float>(drawableH) / windowH : 1.0f;
        return {x * sx, static_cast<float>(drawableH) - y * sy};
    }
    // A movement is scaled like a position but has no origin to shift, so only the sign of y
    // flips: at scale 2, three units down becomes -6.
    Vector2 ToPixelDelta(float dx, float dy) const {
        const float sx = windowW > 0 ? static_cast<float>(drawableW) / windowW : 1.0f;
        const float sy = windowH > 0 ? static_cast<float>(drawableH) / windowH : 1.0f;
        return {dx * sx, -dy * sy};
    }
};

Window::Window(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowOptions& options, RenderResult& result) {
    // Only real devices report: a touch is not also a mouse click, nor the mouse a touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keeps a fullscreen window on screen when the focus moves elsewhere, instead of letting SDL
    // minimise it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A failed start returns before an Impl exists, so no matching SDL_QuitSubSystem runs for it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        result = RenderResult::Error(std::string(kNoDisplay) + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // SDL quietly falls back to its offscreen or dummy driver when there is no display; that
    // is only wanted when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || ((std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
                    !Requested(driver))) {
        result = RenderResult::Error(kNoDisplay);
        return nullptr;
    }

    // A copy, so that the web build can override fields while the caller's options stay available
    // as the fallback size.
    WindowOptions opened = options;
#if defined(__EMSCRIPTEN__)
    // A page has WebGL 2 (GLES 3.0) only, and its canvas fills the page: the window starts at the
    // page's size in CSS pixels and follows it (SDL resizes a resizable canvas with the page, at
    // the device's pixel ratio when high-DPI is allowed).
    opened.gles = true;
    opened.resizable = true;
    opened.highDpi = true;
    opened.width = EM_ASM_INT({ return window.innerWidth | 0; });
    opened.height = EM_ASM_INT({ return window.innerHeight | 0; });
    if (opened.width <= 0 || opened.height <= 0) {
        opened.width = options.width;
        opened.height = options.height;
    }
#endif
    impl->gles = opened.gles;
    // GL attributes are global to SDL and are read when the window and context are created, so
    // they are reset and set before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    if (opened.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (opened.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (opened.highDpi)
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    // The desktop variant keeps the display's current mode, so the window takes the desktop's size
    // and not the requested width and height.
    if (opened.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(opened.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, opened.width, opened.height, flags);
    if (!impl->window) {
        result = RenderResult::Error(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    // Four bytes per pixel: a 32x32 icon needs 4096. An icon of any other length is skipped and
    // the window opens without it.
    const size_t iconBytes =
        static_cast<size_t>(opened.iconSize) * static_cast<size_t>(opened.iconSize) * 4;
    if (opened.iconSize > 0 && opened.icon.size() == iconBytes) {
        // SDL only reads the pixels while the call runs.
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(opened.icon.data()), opened.iconSize, opened.iconSize, 32,
            opened.iconSize * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon) {
            SDL_SetWindowIcon(impl->window, icon);
            // Frees only the surface; the pixels still belong to the options.
            SDL_FreeSurface(icon);
            impl->hasIcon = true;
        }
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        result = RenderResult::Error(
            std::string("cannot create an ") + (opened.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
            " context (" + SDL_GetError() + "); " +
            (opened.gles ? "try without --gles" : "try --gles, or update the graphics driver"));
        return nullptr;
    }
    // The glGet calls below and the caller's renderer need a current context.
    SDL_GL_MakeCurrent(impl->window, impl->context);
    SDL_GL_SetSwapInterval(opened.vsync ? 1 : 0);  // unsupported is fine: the loop paces
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    impl->description = std::string(version ? version : "?") + " | " + (renderer ? renderer : "?");
    // Must come before the limit check, which compares the drawable size read here.
    impl->RefreshSize();
    // What this context can draw into; a bigger window would render cut off or not at all.
    GLint viewport[2] = {0, 0};
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    // The tighter of the two limits counts: with a viewport limit of 16384 and a renderbuffer
    // limit of 8192, a drawable 9000 pixels wide is refused. If a query leaves a zero, the check
    // is skipped.
    const int maxW = std::min(viewport[0], renderbuffer);
    const int maxH = std::min(viewport[1], renderbuffer);
    if (maxW > 0 && maxH > 0 && (impl->drawableW > maxW || impl->drawableH > maxH)) {
        result = RenderResult::Error("the window's " + std::to_string(impl->drawableW) + "x" +
                                     std::to_string(impl->drawableH) +
                                     " pixels are more than this OpenGL context can draw (" +
                                     std::to_string(maxW) + "x" + std::to_string(maxH) +
                                     "); choose a smaller --window");
        return nullptr;
    }
    Log::Info("window {}x{} ({}x{} pixels), {} on '{}'", impl->windowW, impl->windowH,
              impl->drawableW, impl->drawableH, impl->description, driver);
    result = RenderResult::Ok();
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// Empties SDL's queue first, then lets the controllers run their due haptics, and settles the
// pause last. Window state is updated even when the sink is null; only the forwarding is skipped.
void Window::PollEvents(Engine& engine, PlatformEventSink* sink) {
    Impl& w = *_impl;
    SDL_Event e;
    auto emit = [&](PlatformEvent pe, Uint32 timestamp) {
        pe.timestampMs = timestamp;
        if (sink)
            sink->OnPlatformEvent(pe);
    };
    while (SDL_PollEvent(&e)) {
        // Controllers get the first look at each event, and one they handle goes no further.
        // Without EnableGamepads such events fall through to the default case.
        if (w.gamepads && w.gamepads->HandleEvent(e, sink))
            continue;
        // A new event each time round, so no field of an earlier one carries over.
        PlatformEvent pe;
        switch (e.type) {
            case SDL_QUIT:
                w.closeRequested = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                w.background = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                w.background = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        w.closeRequested = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        // Sizes are read again before the event is filled in, so the event and the
                        // mouse positions that follow it use the new ones. SDL may send both of
                        // these events for one resize, and the sink then gets the same size twice.
                        w.RefreshSize();
                        pe.type = PlatformEventType::WindowResized;
                        pe.width = w.drawableW;
                        pe.height = w.drawableH;
                        emit(pe, e.window.timestamp);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        w.focused = true;
                        pe.type = PlatformEventType::FocusGained;
                        emit(pe, e.window.timestamp);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        w.focused = false;
                        pe.type = PlatformEventType::FocusLost;
                        emit(pe, e.window.timestamp);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        w.minimized = true;
                        break;
#if defined(__EMSCRIPTEN__)
                    // The page's tab went out of sight (visibilitychange) or came back. The
                    // browser runs no frame while it is hidden, so both may arrive in one poll:
                    // the pause is raised as soon as the hiding is seen.
                    case SDL_WINDOWEVENT_HIDDEN:
                        w.background = true;
                        if (!w.paused) {
                            // Recording the pause here stops the check at the end from raising it
                            // twice. If the page is shown again in the same poll, that check sees
                            // the difference and raises false, so the engine still gets both
                            // halves.
                            w.paused = true;
                            engine.RaiseApplicationPause(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                        w.background = false;
                        break;
#endif
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
#if !defined(__EMSCRIPTEN__)
                    // The web build handles this event in its own case above, and a switch cannot
                    // hold the same label twice.
                    case SDL_WINDOWEVENT_SHOWN:
#endif
                        w.minimized = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Clicks that SDL makes out of touches are skipped, as the finger events already
                // report them.
                if (e.button.which == SDL_TOUCH_MOUSEID)
                    break;
                pe.type = e.type == SDL_MOUSEBUTTONDOWN ? PlatformEventType::MouseButtonDown
                                                        : PlatformEventType::MouseButtonUp;
                pe.button = MapButton(e.button.button);
                pe.position =
                    w.ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                emit(pe, e.button.timestamp);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID)
                    break;
                pe.type = PlatformEventType::MouseMove;
                pe.position =
                    w.ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                pe.delta = w.ToPixelDelta(static_cast<float>(e.motion.xrel),
                                          static_cast<float>(e.motion.yrel));
                emit(pe, e.motion.timestamp);
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID)
                    break;
                pe.type = PlatformEventType::MouseWheel;
                // Wheel steps, not pixels, so no scaling applies; the precise values keep the
                // fractions that smooth wheels and trackpads send.
                pe.delta = {e.wheel.preciseX, e.wheel.preciseY};
                emit(pe, e.wheel.timestamp);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                pe.type = e.type == SDL_FINGERDOWN     ? PlatformEventType::FingerDown
                          : e.type == SDL_FINGERMOTION ? PlatformEventType::FingerMove
                                                       : PlatformEventType::FingerUp;
                pe.fingerId = static_cast<int64_t>(e.tfinger.fingerId);
                // Finger positions come normalised to the window.
                pe.position = {e.tfinger.x * static_cast<float>(w.drawableW),
                               (1.0f - e.tfinger.y) * static_cast<float>(w.drawableH)};
                // Deltas are normalised too. In a drawable 1000 pixels high, a finger at y 0.25
                // lies at 750, and a move of 0.1 down gives -100.
                pe.delta = {e.tfinger.dx * static_cast<float>(w.drawableW),
                            -e.tfinger.dy * static_cast<float>(w.drawableH)};
                emit(pe, e.tfinger.timestamp);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                pe.key = MapKey(e.key.keysym.sym);
                if (pe.key == PlatformKey::None)
                    break;
                pe.type =
                    e.type == SDL_KEYDOWN ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
                pe.repeat = e.key.repeat != 0;
                emit(pe, e.key.timestamp);
                break;
            default:
                break;
        }
    }
    // Runs on every poll, even one without events, because haptic pulses come due by time.
    if (w.gamepads)
        w.gamepads->Update();
    // Judged once the queue is empty, so losing and regaining the focus within one poll raises
    // nothing. Any one of the three conditions is enough to pause, and all must clear before play
    // resumes.
    const bool paused = !w.focused || w.minimized || w.background;
    if (paused != w.paused) {
        w.paused = paused;
        engine.RaiseApplicationPause(paused);
    }
}

bool Window::closeRequested() const {
    return _impl->closeRequested;
}
void Window::Present() {
    SDL_GL_SwapWindow(_impl->window);
}
// Returns the size from the last RefreshSize, so it changes only when PollEvents handles a resize.
int Window::drawableWidth() const {
    return _impl->drawableW;
}
int Window::drawableHeight() const {
    return _impl->drawableH;
}
bool Window::minimized() const {
    return _impl->minimized;
}
bool Window::focused() const {
    return _impl->focused;
}
// Calling it again keeps the existing Gamepads, and with it the controllers already open.
void Window::EnableGamepads() {
    if (!_impl->gamepads)
        _impl->gamepads = std::make_unique<Gamepads>();
}

int Window::gamepadCount() const {
    return _impl->gamepads ? _impl->gamepads->count() : 0;
}
bool Window::gles() const {
    return _impl->gles;
}
bool Window::hasIcon() const {
    return _impl->hasIcon;
}
const std::string& Window::glDescription() const {
    return _impl->description;
}

}  // namespace engine::platform
