/*
 * Runs CameraCanvasScaler over a table of match modes and compares the scale factor that it gives
 * the canvas. A canvas drawn through a camera is measured by the camera's share of the screen, the
 * others by the whole screen. One camera serves all the cases and has its rect rewritten for each,
 * while each case gets a canvas of its own.
 */
#include "ui/camera_canvas_scaler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "scene_fixture.h"

namespace ui {
namespace {

using Match = engine::CanvasScaler::ScreenMatchMode;

class CameraCanvasScalerTest : public testing_support::SceneFixture {
protected:
    // The screen size is set statically and outlives the engine, so it is reset for the next test.
    void TearDown() override { engine::Screen::Reset(); }
};

TEST_F(CameraCanvasScalerTest, ScalesToTheCamerasShareOfTheScreen) {
    engine::Camera& cam = scene().CreateGameObject("Camera").AddComponent<engine::Camera>();
    struct Case {
        bool throughCamera;
        float viewportWidth, viewportHeight;
        Match mode;
        float weight;
        float expected;
    };
    // On the whole screen the width ratio is 2 and the height ratio 1: Expand takes the smaller,
    // Shrink the larger, and the half-way match is their geometric mean, 1.414, not 1.5. In the
    // quarter viewport the ratios are 1 and 0.5, and weight 1 takes the height's.
    const Case cases[] = {
        // 2160 x 1920 against 1080 x 1920, matched half-way: 2 ^ 0.5.
        {false, 1, 1, Match::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {false, 1, 1, Match::Expand, 0.5f, 1.0f},
        {false, 1, 1, Match::Shrink, 0.5f, 2.0f},
        // A camera drawing into the left half sees a 1080 x 1920 screen.
        {true, 0.5f, 1, Match::MatchWidthOrHeight, 0.5f, 1.0f},
        // A quarter of it: 1080 x 960.
        {true, 0.5f, 0.5f, Match::MatchWidthOrHeight, 1.0f, 0.5f},
        {true, 0.5f, 0.5f, Match::Expand, 0.0f, 0.5f},
        {true, 0.5f, 0.5f, Match::Shrink, 0.0f, 1.0f},
    };
    engine::Screen::SetSize(2160, 1920);
    for (const Case& c : cases) {
        engine::GameObject& go = scene().CreateGameObject("Canvas");
        auto& canvas = go.AddComponent<engine::Canvas>();
        if (c.throughCamera) {
            canvas.SetRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
            canvas.SetWorldCamera(&cam);
        }
        cam.rect = engine::Vector4(0, 0, c.viewportWidth, c.viewportHeight);
        auto& scaler = go.AddComponent<CameraCanvasScaler>();
        scaler.SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler.SetReferenceResolution({1080, 1920});
        scaler.SetScreenMatchMode(c.mode);
        scaler.SetMatchWidthOrHeight(c.weight);
        scaler.SetReferencePixelsPerUnit(64);
        // Called directly, with no frame stepped, so the camera's rect and every setting must be
        // in place by now.
        scaler.Handle();
        EXPECT_NEAR(canvas.scaleFactor(), c.expected, 1e-5f)
            << c.viewportWidth << "x" << c.viewportHeight << " mode " << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(canvas.referencePixelsPerUnit(), 64.0f);
    }
}

}  // namespace
}  // namespace ui
