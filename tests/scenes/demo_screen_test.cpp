/*
 * Runs the demo scene in a full engine, first through scripted input and then through a rendered
 * picture. The fixture loads the scene afresh for each test and clears the static input and screen
 * state around it. Interface elements are found by name, and their laid-out centres serve both as
 * click targets and as places to sample pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/platform/window_loop.h"
#include "engine/render/demo_scene.h"
#include "engine/render/texture_loader.h"
#include "engine/ui/rect_transform.h"
#include "scenes/demo_scene.h"
#include "scenes/game_setup.h"
#include "temp_path.h"

namespace scenes {
namespace {

class DemoScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Input and Screen are static and would carry over from an earlier test, so they are reset
        // before the engine is made. The game is set up before the scene is loaded by name.
        engine::Input::Reset();
        engine::Screen::Reset();
        _engine = std::make_unique<engine::Engine>();
        SetUpGame(*_engine);
        _engine->scenes().LoadSceneNow("demo");
    }
    void TearDown() override {
        // The engine goes first, so that nothing of it is still running when the shared state is
        // cleared.
        _engine.reset();
        engine::Input::Reset();
        engine::Screen::Reset();
    }
    // Screen centre of a named interface element, in pixels from the bottom-left.
    engine::Vector2 Centre(const char* name) {
        const auto c =
            engine::RectTransformOf(*_engine->activeScene().Find(name)).GetWorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 50) and
        // (300, 90) give (200, 70).
        return {(c[0].x + c[2].x) / 2.0f, (c[0].y + c[2].y) / 2.0f};
    }
    std::unique_ptr<engine::Engine> _engine;
};

TEST_F(DemoScreenTest, TheArrowKeysSteerTheCapsuleAndTheButtonBringsItBack) {
    engine::GameObject* capsule = _engine->activeScene().Find(engine::demo::kCapsule);
    ASSERT_NE(capsule, nullptr);
    auto& script = _engine->GetSystem<engine::InputSystem>()->script();
    // Held from frame 1 and never released here. The 30 frames below make one second, in which the
    // capsule must pass 2 units.
    script.KeyDown(1, engine::KeyCode::RightArrow);
    for (int i = 0; i < 30; ++i)
        _engine->Frame(1.0f / 30.0f);
    EXPECT_GT(capsule->transform().position().x, 2.0f);

    // Frame 31 is the first after those 30. With the arrow key still down the capsule may move on
    // after the jump back, so the check allows up to 0.5.
    script.Click(31, Centre(demo::kButton));
    for (int i = 0; i < 3; ++i)
        _engine->Frame(1.0f / 30.0f);
    EXPECT_LT(capsule->transform().position().x, 0.5f);
}

TEST_F(DemoScreenTest, ThePanelItsTextAndImageAreDrawnWhereTheyAreLaidOut) {
    // Has to be set before the window loop starts SDL, which then needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string path = testing_support::TempPath("demo_ui.png");
    engine::platform::RunOptions run;
    run.frames = 3;
    run.pace = false;
    run.screenshotPath = path;
    const engine::RenderResult r = engine::platform::RunWindowLoop(*_engine, {}, run);
    unsetenv("SDL_VIDEODRIVER");
    // Only a failure that mentions the context skips the test, as on a machine without GL; any
    // other one fails it.
    if (!r && r.message.find("context") != std::string::npos)
        GTEST_SKIP() << r.message;
    ASSERT_TRUE(r) << r.message;
    const auto image = engine::TextureLoader::Load(path);
    // Layout counts y from the bottom and image rows count from the top, hence the flip: in a
    // picture 600 high, y = 0 is row 599.
    auto at = [&](engine::Vector2 p, float dx = 0, float dy = 0) {
        return image->GetPixel(static_cast<int>(p.x + dx),
                               image->height() - 1 - static_cast<int>(p.y + dy));
    };
    const engine::Vector2 panel = Centre(demo::kPanel);
    const engine::Color edge = at(panel, -200, 40);  // panel background, away from text and image
    EXPECT_GT(edge.b, 0.6f);
    EXPECT_LT(edge.r, 0.3f);
    const engine::Color img = at(Centre(demo::kImage));
    EXPECT_GT(img.r, 0.9f);
    EXPECT_GT(img.g, 0.7f);
    EXPECT_LT(img.b, 0.4f);
    // White glyph pixels in the text's box.
    const engine::Vector2 text = Centre(demo::kPanelText);
    // Counts near-white pixels in a box of 301 by 41 around the text's centre; over 100 of these
    // 12341 must be white.
    int white = 0;
    for (int dx = -150; dx <= 150; ++dx)
        for (int dy = -20; dy <= 20; ++dy) {
            const engine::Color c = at(text, static_cast<float>(dx), static_cast<float>(dy));
            white += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
        }
    EXPECT_GT(white, 100);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace scenes
