#include "ui/off_screen_indicator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_fixture.h"
#include "match/game_manager.h"

namespace ui {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class IndicatorTest : public engine::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        SetScreen(512, 1024);
    }
    // A fresh engine and scene, for tables whose cases each need their own camera.
    void Restart() {
        MakeEngine();
        input = &eng().AddSystem<engine::InputSystem>();
        ui = &eng().AddSystem<engine::UiSystem>(eng());
    }

    static void SetScreen(int width, int height) { engine::Screen::SetSize(width, height); }

    // A camera at the origin looking along +z. Orthographic with half the screen's height as its
    // size, one world unit is one pixel and the projection is exact.
    engine::Camera& MakeCamera(bool orthographic) {
        GameObject& go = scene().CreateGameObject("Camera");
        go.SetTag("MainCamera");
        auto& cam = go.AddComponent<engine::Camera>();
        cam.orthographic = orthographic;
        cam.orthographicSize = static_cast<float>(engine::Screen::height()) / 2.0f;
        cam.farClipPlane = 5000.0f;
        return cam;
    }

    engine::CanvasScaler& MakeScaledCanvas(GameObject*& out, const std::string& name) {
        out = &MakeCanvas(name);
        return out->AddComponent<engine::CanvasScaler>();
    }

    // A tag as the screens controller makes it (under the off-screen canvas), both parts shown,
    // and its contestant's indicator.
    OffScreenIndicator& MakeIndicator() {
        offCanvasScaler = &MakeScaledCanvas(offCanvas, "OffscreenIndicatorCanvas");
        GameObject& tag = scene().CreateGameObject("Tag", &offCanvas->transform());
        engine::RectTransformOf(tag).Stretch();
        targetImage = &MakeImage(tag, "Inside", {0, 0}, {80, 80});
        pointerImage = &MakeImage(tag, "Outside", {0, 0}, {60, 60});

        GameObject& go = scene().CreateGameObject("Indicator");
        auto& ind = go.AddComponent<OffScreenIndicator>();
        ind.target = targetImage->GetComponent<engine::Image>();
        ind.pointer = pointerImage->GetComponent<engine::Image>();
        ind.OnEnterScreen.AddListener([this] { ++entered; });
        ind.OnExitScreen.AddListener([this] { ++exited; });
        indicator = &ind;
        return ind;
    }

    void Put(const Vector3& world, int frames = 1) {
        indicator->transform().SetPosition(world);
        StepFrames(frames);
    }

    bool MarkerShown() const { return targetImage->activeSelf(); }
    bool ArrowShown() const { return pointerImage->activeSelf(); }
    Vector2 ArrowAt() const { return Vector2(pointerImage->transform().localPosition()); }
    float ArrowTurn() const { return pointerImage->transform().localEulerAngles().z; }

    GameObject* offCanvas = nullptr;
    engine::CanvasScaler* offCanvasScaler = nullptr;
    GameObject* targetImage = nullptr;
    GameObject* pointerImage = nullptr;
    OffScreenIndicator* indicator = nullptr;
    int entered = 0, exited = 0;
};

TEST_F(IndicatorTest, PaddedScreenBorderCountsAsInView) {
    MakeCamera(true);
    OffScreenIndicator& ind = MakeIndicator();
    ind.paddingLeft = 64;
    ind.paddingRight = 32;
    ind.paddingUp = 128;
    ind.paddingDown = 96;

    // 512 x 1024 screen, centre at (0, 0): the padded rectangle is x -192..224, y -416..384.
    struct Case {
        float x, y;
        bool inView;
    };
    const Case cases[] = {
        {0, 0, true},     {-192, 0, true},   {-193, 10, false}, {224, 0, true},
        {225, 10, false}, {0, -416, true},   {10, -417, false}, {0, 384, true},
        {10, 385, false}, {-192, 384, true}, {224, -416, true},
    };
    for (const Case& c : cases) {
        Put({c.x, c.y, 500});
        EXPECT_EQ(MarkerShown(), c.inView) << c.x << ", " << c.y;
        EXPECT_EQ(ArrowShown(), !c.inView) << c.x << ", " << c.y;
        if (c.inView) {
            // The marker sits over the contestant: its offset from the screen centre.
            const Vector3 at = targetImage->transform().localPosition();
            EXPECT_FLOAT_EQ(at.x, c.x);
            EXPECT_FLOAT_EQ(at.y, c.y);
        }
    }
    EXPECT_EQ(ind.screen, Vector2(512, 1024));
}

TEST_F(IndicatorTest, OutsideTheCamerasFieldOfViewIsOutOfView) {
    MakeCamera(true);
    MakeIndicator();
    // On the screen, but 64 degrees off the camera's axis with a 60 degree field of view.
    Put({100, 10, 50});
    EXPECT_FALSE(MarkerShown());
    Put({100, 10, 500});
    EXPECT_TRUE(MarkerShown());
}

TEST_F(IndicatorTest, ArrowSitsOnThePaddedEdgeTurnedTowardTheContestant) {
    MakeCamera(true);
    OffScreenIndicator& ind = MakeIndicator();
    ind.paddingLeft = 64;
    ind.paddingRight = 32;
    ind.paddingUp = 128;
    ind.paddingDown = 96;
    ind.offsetRotation = -90;

    struct Case {
        Vector3 world;
        Vector2 arrow;
        float direction;  // degrees from the screen's right toward its top
    };
    const Case cases[] = {
        // Far right, a hair above the centre line: the right edge, inside its padding.
        {{1000, 0.5f, 500}, {0.5f * (512 - 32), 0.5f * (0.5f / 2000.0f) * (1024 - 128)}, 0.0286f},
        // Straight up: the middle of the top edge.
        {{0, 2000, 500}, {0, 0.5f * (1024 - 128)}, 90.0f},
        // Down-left along the viewport's diagonal: the bottom-left corner.
        {{-1024, -2048, 500}, {-0.5f * (512 - 64), -0.5f * (1024 - 96)}, -116.565f},
    };
    for (const Case& c : cases) {
        Put(c.world);
        ASSERT_TRUE(ArrowShown());
        EXPECT_NEAR(ArrowAt().x, c.arrow.x, 1e-2f) << c.direction;
        EXPECT_NEAR(ArrowAt().y, c.arrow.y, 1e-2f) << c.direction;
        const engine::Quaternion turn =
            engine::AngleAxis(c.direction + ind.offsetRotation, Vector3(0, 0, 1));
        EXPECT_LT(engine::Angle(pointerImage->transform().localRotation(), turn), 0.01f)
            << c.direction;
    }
}

TEST_F(IndicatorTest, TagMovesBetweenTheMatchsCanvasesKeepingItsPlace) {
    MakeCamera(true);
    MakeIndicator();
    GameObject* onCanvas = nullptr;
    MakeScaledCanvas(onCanvas, "OnscreenIndicatorCanvas");
    auto& gm = scene().CreateGameObject("Managers").AddComponent<match::GameManager>();
    gm.references.OnscreenIndicatorCanvas = onCanvas->GetComponent<engine::Canvas>();
    gm.references.OffscreenIndicatorCanvas = offCanvas->GetComponent<engine::Canvas>();
    engine::Transform* tag = targetImage->transform().parent();
    const Vector3 tagAt = tag->position();

    Put({10, 20, 500});
    EXPECT_EQ(tag->parent(), &onCanvas->transform());
    EXPECT_EQ(tag->position(), tagAt);
    Put({2000, 50, 500});
    EXPECT_EQ(tag->parent(), &offCanvas->transform());
    EXPECT_EQ(tag->position(), tagAt);
    Put({10, 20, 500});
    EXPECT_EQ(tag->parent(), &onCanvas->transform());
}

TEST_F(IndicatorTest, BehindTheCameraTheArrowIsMirroredBack) {
    MakeCamera(false);
    MakeIndicator();
    // In front, far to the upper right; then the same offsets behind the camera, where the
    // projection comes out mirrored through the screen centre.
    Put({30, 10, 10});
    ASSERT_TRUE(ArrowShown());
    const Vector2 front = ArrowAt();
    const engine::Quaternion frontTurn = pointerImage->transform().localRotation();
    EXPECT_GT(front.x, 0.0f);
    EXPECT_GT(front.y, 0.0f);

    Put({0, 0, 10});  // back in view
    ASSERT_FALSE(ArrowShown());
    Put({30, 10, -10});
    ASSERT_TRUE(ArrowShown());
    EXPECT_NEAR(ArrowAt().x, front.x, 1e-2f);
    EXPECT_NEAR(ArrowAt().y, front.y, 1e-2f);
    EXPECT_LT(engine::Angle(pointerImage->transform().localRotation(), frontTurn), 0.05f);
    EXPECT_FALSE(MarkerShown());
}

// The match's view: high above the floor, looking down and ahead. Points on the floor behind the
// camera lie towards the bottom of the screen; their arrow sits where it turns, on the side of
// the screen where the rival is.
TEST_F(IndicatorTest, BehindATiltedCameraTheArrowTurnsTheWayItSits) {
    SetScreen(1080, 1920);
    engine::Camera& cam = MakeCamera(false);
    cam.transform().SetPosition({0, 24, -17});
    cam.transform().SetEulerAngles({55, 0, 0});
    MakeIndicator();

    struct Case {
        Vector3 world;
        int side;  // the arrow's side of the screen: -1 left, 1 right, 0 the middle
    };
    const Case cases[] = {{{-30, 0, -70}, -1},
                          {{30, 0, -70}, 1},
                          {{-60, 0, -55}, -1},
                          {{2, 0, -90}, 0},
                          {{-30, 0, 40}, -1}};
    for (const Case& c : cases) {
        Put(c.world);
        SCOPED_TRACE(testing::Message() << c.world.x << ", " << c.world.z);
        ASSERT_TRUE(ArrowShown());
        const Vector2 at = ArrowAt();
        const bool behind =
            glm::dot(c.world - cam.transform().position(), cam.transform().forward()) < 0.0f;
        EXPECT_EQ(behind, c.world.z < 0) << "the case's own premise";
        if (behind) {
            EXPECT_LT(at.y, 0.0f) << "a point behind shows at the bottom";
        }
        if (c.side != 0) {
            EXPECT_EQ(at.x < 0.0f ? -1 : 1, c.side);
        } else {
            EXPECT_LT(std::abs(at.x), 0.1f * std::abs(at.y));
        }
        // The arrow points the way it sits from the screen centre.
        const float turn = ArrowTurn() * engine::kDeg2Rad;
        EXPECT_GT(glm::dot(Vector2(std::cos(turn), std::sin(turn)), glm::normalize(at)),
                  std::cos(10.0f * engine::kDeg2Rad));
    }
}

TEST_F(IndicatorTest, EnterAndExitAreRaisedOncePerChange) {
    MakeCamera(true);
    MakeIndicator();
    // Both parts start shown, as in the template: the first frame in view puts the arrow away.
    Put({0, 0, 500});
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 0);
    Put({0, 0, 500}, 3);
    EXPECT_EQ(entered, 1);

    Put({2000, 50, 500}, 4);
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(ArrowShown());
    EXPECT_FALSE(MarkerShown());

    Put({0, 0, 500}, 4);
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(ArrowShown());
    EXPECT_TRUE(MarkerShown());
}

TEST_F(IndicatorTest, DiscRadiusComesFromTheScreenOrIsMadePositive) {
    struct Case {
        int width, height;
        bool autoSet;
        float radius, left, right, up, down;
        float expected;
    };
    const Case cases[] = {
        {1080, 1920, true, 0, 40, 60, 0, 0, 490},      // portrait: the width
        {1920, 1080, true, 0, 40, 60, 30, 70, 490},    // landscape: the height
        {1080, 1080, true, 0, 10, 10, 300, 300, 530},  // square counts as portrait
        {1080, 1920, false, -120, 40, 60, 0, 0, 120}, {1080, 1920, false, 75, 40, 60, 0, 0, 75},
    };
    for (const Case& c : cases) {
        Restart();
        SetScreen(c.width, c.height);
        MakeCamera(true);
        OffScreenIndicator& ind = MakeIndicator();
        ind.mode = OffScreenIndicator::DISC;
        ind.autoSetRadius = c.autoSet;
        ind.radius = c.radius;
        ind.paddingLeft = c.left;
        ind.paddingRight = c.right;
        ind.paddingUp = c.up;
        ind.paddingDown = c.down;
        Put({0, 0, 500});
        EXPECT_FLOAT_EQ(ind.radius, c.expected) << c.width << "x" << c.height;
    }
}

TEST_F(IndicatorTest, DiscModeKeepsTheArrowOnTheCircle) {
    SetScreen(1080, 1920);
    MakeCamera(true);
    OffScreenIndicator& ind = MakeIndicator();
    ind.mode = OffScreenIndicator::DISC;
    ind.paddingLeft = 40;
    ind.paddingRight = 60;

    Put({0, 489, 500});
    EXPECT_TRUE(MarkerShown());
    Put({0, 491, 500});
    EXPECT_FALSE(MarkerShown());
    EXPECT_NEAR(ArrowAt().x, 0.0f, 1e-2f);
    EXPECT_NEAR(ArrowAt().y, 490.0f, 1e-2f);
    EXPECT_NEAR(ArrowTurn(), 90.0f, 1e-2f);

    Put({-3000, -3000, 500});
    EXPECT_NEAR(ArrowAt().x, -490.0f / std::sqrt(2.0f), 1e-2f);
    EXPECT_NEAR(ArrowAt().y, -490.0f / std::sqrt(2.0f), 1e-2f);
}

TEST_F(IndicatorTest, TallScreensUseTheirOwnBottomPadding) {
    struct Case {
        int width, height;
        float paddingDown;
    };
    const Case cases[] = {{1080, 2340, 150}, {1080, 1920, 40}, {1080, 2160, 40}};
    for (const Case& c : cases) {
        Restart();
        SetScreen(c.width, c.height);
        MakeCamera(true);
        OffScreenIndicator& ind = MakeIndicator();
        ind.paddingDown = 40;
        ind.paddingDownIphoneX = 150;
        StepFrames(1);
        EXPECT_FLOAT_EQ(ind.paddingDown, c.paddingDown) << c.width << "x" << c.height;
    }
}

TEST_F(IndicatorTest, UnsupportedScalerModesAreReportedAndLeaveTheTagAlone) {
    MakeCamera(true);
    MakeIndicator();
    engine::LogCapture log;
    offCanvasScaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    offCanvasScaler->SetReferenceResolution({512, 1024});
    Put({2000, 50, 500}, 3);
    EXPECT_TRUE(log.Contains(
        "OffScreen Indicator doesn't support Scale with screen size canvas scaler mode."));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << "logged once, not every frame";
    EXPECT_TRUE(MarkerShown());
    EXPECT_TRUE(ArrowShown());
    EXPECT_EQ(entered + exited, 0);
    EXPECT_EQ(ArrowAt(), Vector2(0, 0));

    offCanvasScaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ConstantPhysicalSize);
    Put({2000, 50, 500}, 2);
    EXPECT_TRUE(log.Contains(
        "OffScreen Indicator doesn't support Constant physical size canvas scaler mode."));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);

    offCanvasScaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ConstantPixelSize);
    Put({2000, 50, 500});
    EXPECT_FALSE(MarkerShown());
    EXPECT_EQ(exited, 1);
}

TEST_F(IndicatorTest, ArrowOnTheHorizontalCentreLineKeepsLastFramesParts) {
    MakeCamera(true);
    MakeIndicator();
    Put({0, 0, 500});
    ASSERT_TRUE(MarkerShown());
    // Straight right of the centre the edge point is undefined: nothing changes this frame.
    Put({2000, 0, 500});
    EXPECT_TRUE(MarkerShown());
    EXPECT_FALSE(ArrowShown());
    EXPECT_EQ(exited, 0);
    Put({2000, 1, 500});
    EXPECT_FALSE(MarkerShown());
    EXPECT_TRUE(ArrowShown());
    EXPECT_TRUE(std::isfinite(ArrowAt().x));
}

TEST_F(IndicatorTest, WithoutAnArrowTheIndicatorDoesNothing) {
    MakeCamera(true);
    OffScreenIndicator& ind = MakeIndicator();
    ind.pointer = nullptr;
    Put({2000, 50, 500}, 2);
    EXPECT_TRUE(MarkerShown());
    EXPECT_EQ(entered + exited, 0);
}

}  // namespace
}  // namespace ui
