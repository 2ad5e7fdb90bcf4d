/*
 * Checks how a canvas gets its scale factor from the screen size, the dpi and the scaler's
 * settings. The pure scale calculation is tested on its own from a table. The scaler tests put a
 * scaler on a canvas, change the screen or the settings, and then let a frame pass or call Handle
 * before they read the factor back from the canvas. The last test needs no scaler: it shows a
 * nested canvas taking its values from its root.
 */
#include "engine/ui/canvas_scaler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using Match = CanvasScaler::ScreenMatchMode;

// The match mode blends the logarithms of the two ratios. For 2160 x 1920 against 1080 x 1920 the
// base 2 logs are 1 and 0, so a weight of 0.5 gives 2 ^ 0.5, about 1.414, where a plain average of
// the ratios would give 1.5. Weight 0 follows the width alone and weight 1 the height alone.
TEST(CanvasScalerMath, ScaleForScreenFollowsTheMatchMode) {
    struct Case {
        Vector2 screen, reference;
        Match mode;
        float weight;
        float expected;
    };
    const Case cases[] = {
        // A screen twice as wide, matched half-way in log space: 2 ^ 0.5.
        {{2160, 1920}, {1080, 1920}, Match::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {{540, 960}, {1080, 1920}, Match::MatchWidthOrHeight, 0.0f, 0.5f},
        {{540, 1920}, {1080, 1920}, Match::MatchWidthOrHeight, 1.0f, 1.0f},
        {{540, 1920}, {1080, 1920}, Match::MatchWidthOrHeight, 0.0f, 0.5f},
        // The weight is clamped into 0..1.
        {{540, 1920}, {1080, 1920}, Match::MatchWidthOrHeight, 3.0f, 1.0f},
        {{540, 1920}, {1080, 1920}, Match::MatchWidthOrHeight, -1.0f, 0.5f},
        // Expand takes the smaller ratio, shrink the larger.
        {{2160, 1920}, {1080, 1920}, Match::Expand, 0.5f, 1.0f},
        {{2160, 1920}, {1080, 1920}, Match::Shrink, 0.5f, 2.0f},
        {{1080, 2340}, {1080, 1920}, Match::Expand, 0.0f, 1.0f},
        {{1080, 2340}, {1080, 1920}, Match::Shrink, 0.0f, 2340.0f / 1920.0f},
        // A degenerate size gives 0, which the canvas refuses.
        {{0, 1920}, {1080, 1920}, Match::MatchWidthOrHeight, 0.5f, 0.0f},
        {{1080, 1920}, {1080, 0}, Match::Expand, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CanvasScaler::ScaleForScreen(c.screen, c.reference, c.mode, c.weight),
                    c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " mode " << static_cast<int>(c.mode);
}

class CanvasScalerTest : public UiFixture {
protected:
    // The canvas goes back through the reference parameter because the tests set the scaler but
    // read the results from the canvas.
    CanvasScaler& MakeScaled(Canvas*& canvas) {
        GameObject& go = MakeCanvas("canvas");
        canvas = go.GetComponent<Canvas>();
        auto& scaler = go.AddComponent<CanvasScaler>();
        return scaler;
    }
};

TEST_F(CanvasScalerTest, ScreenSizedCanvasFollowsResizesAndRotations) {
    Canvas* canvas = nullptr;
    CanvasScaler& scaler = MakeScaled(canvas);
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 1920});
    // Weight 0 ties the scale to the width, so the canvas is 1080 units wide in each case below:
    // 540 / 0.5, 1080 / 1 and 960 / 0.889.
    scaler.SetMatchWidthOrHeight(0.0f);

    struct Case {
        int width, height;
        float scale;
    };
    const Case cases[] = {{540, 960, 0.5f}, {1080, 1920, 1.0f}, {960, 540, 960.0f / 1080.0f}};
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        // Nothing calls the scaler here: a frame has to pass for it to take up the new screen
        // size.
        StepFrames(1);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
        const RectTransform& rt = canvas->rectTransform();
        // The canvas covers the screen exactly: its corners are the screen's corners in pixels.
        const auto corners = rt.GetWorldCorners();
        EXPECT_NEAR(corners[0].x, 0.0f, 1e-3f);
        EXPECT_NEAR(corners[0].y, 0.0f, 1e-3f);
        EXPECT_NEAR(corners[2].x, static_cast<float>(c.width), 1e-3f);
        EXPECT_NEAR(corners[2].y, static_cast<float>(c.height), 1e-3f);
        EXPECT_NEAR(rt.rect().width, static_cast<float>(c.width) / c.scale, 1e-2f);
    }
}

TEST_F(CanvasScalerTest, ConstantModesSetTheirFactors) {
    Canvas* canvas = nullptr;
    CanvasScaler& scaler = MakeScaled(canvas);
    scaler.SetScaleFactor(2.0f);
    scaler.Handle();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    // The screen is 540 pixels wide, so two pixels to a unit leave 270 units.
    EXPECT_FLOAT_EQ(canvas->rectTransform().rect().width, 270.0f);

    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPhysicalSize);
    scaler.Handle();  // 160 dpi in points
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 160.0f / 72.0f);
    // This works out at 75. It depends on the chosen unit, not on the screen's 160 dpi.
    EXPECT_FLOAT_EQ(canvas->referencePixelsPerUnit(), 100.0f * 72.0f / 96.0f);
    Screen::SetDpi(0.0f);  // unknown: the fallback dpi
    // One inch is one unit, so the factor is the fallback dpi itself.
    scaler.SetPhysicalUnit(CanvasScaler::Unit::Inches);
    scaler.Handle();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 96.0f);

    scaler.SetEnabled(false);  // without a scaler the canvas is one unit a pixel again
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
}

TEST_F(CanvasScalerTest, DegenerateScaleIsRefusedAndLoggedOnce) {
    Canvas* canvas = nullptr;
    CanvasScaler& scaler = MakeScaled(canvas);
    LogCapture capture;
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // A zero reference gives no usable ratio, so the calculation returns 0 and the canvas keeps
    // its factor of 1.
    scaler.SetReferenceResolution({0, 0});
    // Three frames meet the same bad scale but one error is expected, so a lasting mistake does
    // not fill the log.
    StepFrames(3);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    // The width is pixels divided by scale, so an accepted 0 would show up here as infinity.
    EXPECT_TRUE(std::isfinite(canvas->rectTransform().rect().width));
}

// A derived scaler replaces one step, as a scaler honouring a camera's viewport does.
class HalfScreenScaler : public CanvasScaler {
protected:
    void HandleScaleWithScreenSize() override {
        // On the 540 x 960 screen this is 270 x 960. The test below uses that as its reference, so
        // both ratios are 1 and the result does not hang on the match mode or weight. The full
        // screen would give a width ratio of 2.
        const Vector2 size(Screen::width() * 0.5f, Screen::height() * 1.0f);
        SetCanvasScaleFactor(
            ScaleForScreen(size, referenceResolution(), screenMatchMode(), matchWidthOrHeight()));
    }
};

TEST_F(CanvasScalerTest, DerivedScalersOverrideTheirStep) {
    GameObject& go = MakeCanvas("canvas");
    auto& scaler = go.AddComponent<HalfScreenScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({270, 960});
    StepFrames(1);
    EXPECT_FLOAT_EQ(go.GetComponent<Canvas>()->scaleFactor(), 1.0f);
}

TEST_F(CanvasScalerTest, NestedCanvasReadsItsRootsScaleAndOrder) {
    GameObject& root = MakeCanvas("root", 4);
    root.GetComponent<Canvas>()->SetScaleFactor(2.0f);
    GameObject& inner = scene().CreateGameObject("inner", &root.transform());
    Canvas& nested = inner.AddComponent<Canvas>();
    nested.SetScaleFactor(7.0f);  // ignored while nested
    EXPECT_FALSE(nested.isRootCanvas());
    EXPECT_EQ(&nested.rootCanvas(), root.GetComponent<Canvas>());
    EXPECT_FLOAT_EQ(nested.scaleFactor(), 2.0f);
    // The nested canvas was given no order of its own; the 4 is the root's.
    EXPECT_EQ(nested.sortingOrder(), 4);
}

}  // namespace
}  // namespace engine
