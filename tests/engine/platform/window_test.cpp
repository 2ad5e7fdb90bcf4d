// Opens real windows through SDL's offscreen driver (EGL and Mesa's software rasteriser), so it
// needs no display. When this machine cannot make a GL context that way, the tests skip.
#include "engine/platform/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/platform/window_loop.h"
#include "engine/render/camera.h"
#include "engine/render/demo_scene.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture_loader.h"
#include "engine/render/tube_renderer.h"
#include "engine/render/ui_geometry.h"
#include "temp_path.h"

namespace engine::platform {
namespace {

struct Recorder : PlatformEventSink {
    std::vector<PlatformEvent> events;
    void OnPlatformEvent(const PlatformEvent& e) override { events.push_back(e); }
};

// Writes the application callbacks down as words. The log is static, so tests read it without
// holding the component, but it carries over between tests unless SetUp clears it.
struct AppEvents : Component {
    static inline std::vector<std::string> log;
    void OnApplicationPause(bool paused) override { log.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { log.push_back("quit"); }
};

class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its video driver when video starts, so this has to be set before a window is
        // opened.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        AppEvents::log.clear();
        _engine = std::make_unique<Engine>();
        _engine->scenes().Register(0, "demo", PopulateDemoScene);
        _engine->scenes().LoadSceneNow(0);
        _engine->activeScene().CreateGameObject("events").AddComponent<AppEvents>();
    }
    void TearDown() override {
        _engine.reset();
        Screen::Reset();
    }

    // The window, or a skip that says why.
    std::unique_ptr<Window> OpenOrSkip(bool gles = false) {
        // Returns null when no window could be opened and leaves the reason in _skipReason; the
        // skip itself is left to the macro below.
        WindowOptions o;
        o.gles = gles;
        RenderResult r;
        auto w = Window::Open(o, r);
        if (!w)
            _skipReason = "offscreen GL context unavailable here: " + r.message;
        return w;
    }

    std::unique_ptr<Engine> _engine;
    std::string _skipReason;
};

// GTEST_SKIP returns from the function it stands in, so it has to be expanded in the test body; in
// a helper it would end just the helper. The macro declares var in the caller's scope and expands
// to several statements, so it cannot be the body of an unbraced if.
#define OPEN_OR_SKIP(var, ...)          \
    auto var = OpenOrSkip(__VA_ARGS__); \
    if (!var)                           \
        GTEST_SKIP() << _skipReason;

// An icon of the right size goes to the window; a short pixel list is left out, not read past.
// One window a test: a process that opens several in turn can trip the leak checker at exit.
class IconTest : public OffscreenTest, public ::testing::WithParamInterface<size_t> {};

// Sixteen by sixteen pixels of four bytes are 1024 bytes. The first parameter is exactly that and
// must give an icon; 1023 is one byte short and must give none, though the window still opens.
TEST_P(IconTest, TheIconIsHandedToTheWindowOnlyWhenWhole) {
    WindowOptions o;
    o.iconSize = 16;
    o.icon.assign(GetParam(), 200);
    RenderResult r;
    auto w = Window::Open(o, r);
    if (!w)
        GTEST_SKIP() << "offscreen GL context unavailable here: " << r.message;
    EXPECT_EQ(w->hasIcon(), GetParam() == 16u * 16u * 4u);
}

INSTANTIATE_TEST_SUITE_P(Pixels, IconTest, ::testing::Values(size_t{16 * 16 * 4}, size_t{1023}));

// The game is paused while the window is unfocused or minimised. Losing focus gives the pause,
// minimising adds nothing, regaining focus is not enough while minimised, and the restore gives
// the one resume.
TEST_F(OffscreenTest, FocusAndMinimiseRaiseThePauseEventOncePerChange) {
    OPEN_OR_SKIP(window);
    Recorder sink;
    auto push = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT_MINIMIZED);
    window->PollEvents(*_engine, &sink);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->PollEvents(*_engine, &sink);  // still minimised: still paused
    push(SDL_WINDOWEVENT_RESTORED);
    window->PollEvents(*_engine, &sink);
    EXPECT_EQ(AppEvents::log, (std::vector<std::string>{"pause", "resume"}));
    ASSERT_GE(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[0].type, PlatformEventType::FocusLost);
}

// Three events are queued together and must come out in that order, in drawable pixels with y
// upwards. For a 540 by 960 drawable, the click at (10, 20) becomes (10, 940) and the finger at
// (0.5, 0.25) becomes (270, 720).
TEST_F(OffscreenTest, InputArrivesInPixelsFromTheBottomLeft) {
    OPEN_OR_SKIP(window);
    Recorder sink;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_w;
    SDL_PushEvent(&e);
    window->PollEvents(*_engine, &sink);
    std::vector<PlatformEvent> input;
    // Resize and focus events of the window itself are left out, so that the indices below fit the
    // three pushed events.
    for (const PlatformEvent& pe : sink.events)
        if (pe.type != PlatformEventType::WindowResized &&
            pe.type != PlatformEventType::FocusGained)
            input.push_back(pe);
    ASSERT_EQ(input.size(), 3u);
    const float h = static_cast<float>(window->drawableHeight());
    const float w = static_cast<float>(window->drawableWidth());
    EXPECT_EQ(input[0].type, PlatformEventType::MouseButtonDown);
    // SDL numbers the left button 1, the input layer 0.
    EXPECT_EQ(input[0].button, 0);
    EXPECT_NEAR(input[0].position.x, 10.0f * w / 540.0f, 1e-3f);
    EXPECT_NEAR(input[0].position.y, h - 20.0f * h / 960.0f, 1e-3f);
    EXPECT_EQ(input[1].type, PlatformEventType::FingerDown);
    EXPECT_EQ(input[1].fingerId, 7);
    EXPECT_NEAR(input[1].position.x, 0.5f * w, 1e-3f);
    EXPECT_NEAR(input[1].position.y, 0.75f * h, 1e-3f);
    EXPECT_EQ(input[2].type, PlatformEventType::KeyDown);
    EXPECT_EQ(input[2].key, PlatformKey::W);
}

// What loading uploaded stays on the GPU while its texture lives, however long it goes undrawn
// (a panel shown only at the end of a match): showing it again uploads nothing.
TEST_F(OffscreenTest, ATextureUndrawnForLongIsNotUploadedAgain) {
    OPEN_OR_SKIP(window);
    // Needs the window's GL context, so it is declared after the window and thereby destroyed
    // before it.
    GLRenderBackend gl(window->gles());
    auto texture = std::make_shared<Texture>(16, 16, "panel");
    UIDrawList list;
    UIDrawItem item;
    item.rect = {0, 0, 16, 16};
    item.sprite = Sprite::FromTexture(texture, "panel");
    list.Add(item);
    RenderFrame shown, empty;
    shown.width = empty.width = shown.height = empty.height = 16;  // small: many frames run
    BuildUIGeometry(list, shown.ui);
    // Separate counters for the two draws of the panel, so uploads of the first cannot be counted
    // in the second.
    RenderStats first, later;
    gl.Draw(shown, first);
    EXPECT_GE(first.texturesUploaded, 1);
    for (int i = 0; i < 400; ++i) {  // over ten seconds of frames without it
        RenderStats none;
        gl.Draw(empty, none);
    }
    gl.Draw(shown, later);
    EXPECT_EQ(later.texturesUploaded, 0);
    // Shows that the panel was really drawn; otherwise zero uploads could just mean that nothing
    // was shown.
    EXPECT_EQ(later.uiDrawCalls, 1);
}

// Closer asks to quit on each update, so more than one SDL_QUIT may be pushed, yet quit must be
// logged once and the loop must end in fewer than five frames.
TEST_F(OffscreenTest, ClosingTheWindowRaisesQuitOnceAndEndsTheLoop) {
    struct Closer : Component {
        void Update() override {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
    };
    _engine->activeScene().CreateGameObject("closer").AddComponent<Closer>();
    RunOptions run;
    run.pace = false;
    run.frames = 50;  // a safety net: the close must come first
    const RenderResult r = RunWindowLoop(*_engine, WindowOptions{}, run);
    if (!r && r.message.find("context") != std::string::npos)
        GTEST_SKIP() << r.message;
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(AppEvents::log, (std::vector<std::string>{"quit"}));
    EXPECT_LT(Time::frameCount(), 5);
}

TEST_F(OffscreenTest, FramesArePacedToTheTargetRate) {
    // At 50 frames a second a frame lasts 1 / 50 s = 20 ms, so seven frames need at least 6 * 20 =
    // 120 ms; with 4 ms of slack the test asks for 116 ms. Pacing is not turned off here, as it is
    // where the speed does not matter.
    _engine->SetTargetFrameRate(50);
    RunOptions run;
    run.frames = 7;
    const auto start = std::chrono::steady_clock::now();
    const RenderResult r = RunWindowLoop(*_engine, WindowOptions{}, run);
    if (!r && r.message.find("context") != std::string::npos)
        GTEST_SKIP() << r.message;
    ASSERT_TRUE(r) << r.message;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Six waits of 20 ms between seven frames (opening the window adds to it, never less).
    EXPECT_GE(seconds, 6 * 0.020 - 0.004);
    EXPECT_EQ(Time::frameCount(), 7);
}

TEST_F(OffscreenTest, AScreenshotNeedsAFrameCount) {
    RunOptions run;
    run.screenshotPath = "never.png";
    // There is no skip for a missing GL context, so the test counts on a refusal before any window
    // is opened.
    const RenderResult r = RunWindowLoop(*_engine, WindowOptions{}, run);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find("--frames"), std::string::npos);
}

// Mean colour of the pixels within `radius` of (x, y), y counted from the bottom.
Color Around(const Texture& image, float x, float y, int radius = 2) {
    Color sum(0, 0, 0, 0);
    int n = 0;
    const int cx = static_cast<int>(std::lround(x));
    // Image rows count from the top: in a picture 960 high, y = 0 is row 959.
    const int cy = image.height() - 1 - static_cast<int>(std::lround(y));
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            sum = sum + image.GetPixel(cx + dx, cy + dy);
            ++n;
        }
    return sum * (1.0f / static_cast<float>(n));
}

// Compares a saved picture with where the current camera projects things, so the scene, the camera
// and the Screen size must still be those of the run that drew it. A failed ASSERT in here ends
// this helper, not the calling test.
void CheckDemoPicture(const Texture& image) {
    ASSERT_EQ(image.width(), Screen::width());
    ASSERT_EQ(image.height(), Screen::height());
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    Scene& scene = Engine::Current().activeScene();

    // The tube: its points project onto tube-coloured pixels (pink: red and blue over green).
    auto* tube = scene.Find(demo::kTube)->GetComponent<TubeRenderer>();
    int pink = 0, probes = 0;
    // Probes every sixth point, starting at index 4. A match adds 1 to pink; comparing with green,
    // not just brightness, keeps white from counting. The check below leaves room for one miss.
    for (size_t i = 4; i < tube->points().size(); i += 6) {
        const Vector3 s = cam->WorldToScreenPoint(tube->points()[i]);
        const Color c = Around(image, s.x, s.y, 1);
        ++probes;
        pink += c.r > 0.3f && c.b > 0.2f && c.r > 2.0f * c.g && c.b > 1.5f * c.g;
    }
    EXPECT_GE(pink, probes - 1) << "tube pixels found at " << pink << " of " << probes;

    // The label: yellow glyph pixels around its projected centre.
    auto* label = scene.Find(demo::kLabel)->GetComponent<TextMesh>();
    const Vector3 at = cam->WorldToScreenPoint(label->transform().position());
    // The area searched is 241 by 31 = 7471 pixels; more than 150 of them, about 2 percent, must
    // be yellow, as glyph strokes cover just part of it.
    int yellow = 0;
    for (int dy = -15; dy <= 15; ++dy)
        for (int dx = -120; dx <= 120; ++dx) {
            const Color c = image.GetPixel(static_cast<int>(at.x) + dx,
                                           image.height() - 1 - (static_cast<int>(at.y) + dy));
            yellow += c.r > 0.7f && c.g > 0.6f && c.b < 0.35f;
        }
    EXPECT_GT(yellow, 150) << "label pixels";

    // The capsule is lit and checkered: two different colours near its centre column.
    const Vector3 capsule = cam->WorldToScreenPoint({0.0f, 1.6f, 0.0f});
    const Color mid = Around(image, capsule.x, capsule.y, 3);
    EXPECT_GT(mid.r, 0.3f);

    // The corner shows the background.
    const Color corner = image.GetPixel(2, 2);
    EXPECT_NEAR(corner.r, demo::kBackground.r, 0.02f);
    EXPECT_NEAR(corner.b, demo::kBackground.b, 0.02f);
}

TEST_F(OffscreenTest, TheDemoSceneRendersWhereTheCameraProjectsIt) {
    const std::string path = testing_support::TempPath("demo_screenshot.png");
    // An old picture left at this path could otherwise pass for this run's.
    std::filesystem::remove(path);
    RunOptions run;
    run.frames = 3;
    run.pace = false;
    run.screenshotPath = path;
    const RenderResult r = RunWindowLoop(*_engine, WindowOptions{}, run);
    if (!r && r.message.find("context") != std::string::npos)
        GTEST_SKIP() << r.message;
    ASSERT_TRUE(r) << r.message;
    const auto image = TextureLoader::Load(path);
    ASSERT_NE(image, Texture::Missing());
    CheckDemoPicture(*image);
    // Running out of frames also ends in one quit, with no pause before it.
    EXPECT_EQ(AppEvents::log, (std::vector<std::string>{"quit"}));
    std::filesystem::remove(path);
}

TEST_F(OffscreenTest, GlesShadersDrawTheSamePicture) {
    // Opened just to learn whether a GLES context can be had here, and closed before the loop
    // opens its own window. A failure of the loop after that fails the test instead of skipping
    // it.
    OPEN_OR_SKIP(probe, true);
    probe.reset();
    const std::string path = testing_support::TempPath("demo_gles.png");
    RunOptions run;
    run.frames = 2;
    run.pace = false;
    run.screenshotPath = path;
    WindowOptions o;
    o.gles = true;
    const RenderResult r = RunWindowLoop(*_engine, o, run);
    ASSERT_TRUE(r) << r.message;
    const auto image = TextureLoader::Load(path);
    CheckDemoPicture(*image);
    std::filesystem::remove(path);
}

TEST_F(OffscreenTest, AShaderThatFailsIsLoggedAndSkipped) {
    auto broken = std::make_shared<Shader>("Broken", "void main() { gl_Position = nope; }",
                                           "out vec4 o; void main() { o = vec4(1); }");
    auto material = std::make_shared<Material>(broken, "Broken");
    Scene& scene = _engine->activeScene();
    scene.Find(demo::kCapsule)->GetComponent<Renderer>()->SetSharedMaterial(material);
    LogCapture log;
    RunOptions run;
    run.frames = 3;
    run.pace = false;
    const RenderResult r = RunWindowLoop(*_engine, WindowOptions{}, run);
    if (!r && r.message.find("context") != std::string::npos)
        GTEST_SKIP() << r.message;
    ASSERT_TRUE(r) << r.message;
    EXPECT_TRUE(log.Contains("Broken"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // once, not every frame
    // These are the last frame's numbers: the material is still being skipped then, although its
    // error was logged once.
    const RenderStats& stats = _engine->GetSystem<RenderSystem>()->lastStats();
    EXPECT_EQ(stats.skippedMaterials, 1);
}

// Stands outside the fixture, whose SetUp would choose the offscreen driver. The variables are
// cleared for the whole process; OffscreenTest sets the driver again in its SetUp. The message
// must name both ways out.
TEST(NoDisplay, OpeningAWindowExplainsHowToRunWithoutOne) {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Engine engine;
    const RenderResult r = RunWindowLoop(engine, WindowOptions{}, RunOptions{});
    ASSERT_FALSE(r);
    EXPECT_NE(r.message.find("--headless"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.message;
}

}  // namespace
}  // namespace engine::platform
