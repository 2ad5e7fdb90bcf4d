/*
 * Checks four small components that adjust a camera or a transform: one for tall screens, one that
 * turns labels, one that spins and one that undoes its parent's roll. The tests set the scene up
 * first and then step frames, because the components act from the frame loop and are not called
 * directly. Expected poses are computed apart from the components, with the engine's vector and
 * quaternion functions.
 */
#include "ui/camera_helpers.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "expect_near.h"
#include "scene_fixture.h"

namespace ui {
namespace {

using engine::Vector3;

constexpr testing_support::VectorNear ExpectNear{1e-4f};

class CameraHelpersTest : public testing_support::SceneFixture {
protected:
    void TearDown() override { engine::Screen::Reset(); }

    // Tagged because no test hands this camera to a component: IPhoneXScript has to fill its
    // mainCamera by itself.
    engine::Camera& MakeMainCamera(const Vector3& at = Vector3(0.0f)) {
        engine::GameObject& go = scene().CreateGameObject("Main Camera");
        go.SetTag("MainCamera");
        go.transform().SetPosition(at);
        return go.AddComponent<engine::Camera>();
    }
};

TEST_F(CameraHelpersTest, TallScreensShowMoreAndShrinkTheListedInterface) {
    struct Case {
        int width, height;
        bool tall;
    };
    // Height over width is 2.17, 1.78 and exactly 2, so the last case pins a ratio of 2 to the
    // side that is left alone.
    const Case cases[] = {{1080, 2340, true}, {1080, 1920, false}, {1000, 2000, false}};
    for (const Case& c : cases) {
        // A new engine for each case, so that no camera or script of the case before is still in
        // the scene.
        MakeEngine();
        engine::Screen::SetSize(c.width, c.height);
        engine::Camera& cam = MakeMainCamera();
        cam.orthographicSize = 10.0f;
        engine::RectTransform& panel = engine::RectTransformOf(scene().CreateGameObject("Panel"));
        auto& fix = scene().CreateGameObject("Fix").AddComponent<IPhoneXScript>();
        // The null entry checks that a gap in the list is passed over.
        fix.canvasContent = {&panel, nullptr};
        StepFrames(2);  // it acts once, when first started
        EXPECT_FLOAT_EQ(cam.orthographicSize, c.tall ? 12.14f : 10.0f)
            << c.width << "x" << c.height;
        EXPECT_EQ(panel.localScale(), Vector3(c.tall ? 0.9f : 1.0f)) << c.width << "x" << c.height;
        EXPECT_EQ(fix.mainCamera, &cam);
    }
}

TEST_F(CameraHelpersTest, LabelsFaceAwayFromTheCamera) {
    MakeMainCamera(Vector3(0, 10, -10));
    auto& label = scene().CreateGameObject("Label").AddComponent<LookAtCamera>();
    label.transform().SetPosition(Vector3(0, 0, 0));
    StepFrames(1);
    const Vector3 forward = label.transform().forward();
    // From the camera at (0, 10, -10) to the label at the origin: the label's forward points along
    // the view, not back at the viewer.
    const Vector3 away = glm::normalize(Vector3(0, -10, 10));
    ExpectNear(forward, away);
    EXPECT_NEAR(label.transform().right().y, 0.0f, 1e-4f) << "kept upright";
}

TEST_F(CameraHelpersTest, RotateSpinsAboutItsOwnAxis) {
    auto& spinner = scene().CreateGameObject("Spinner").AddComponent<Rotate>();
    spinner.speed = 90.0f;
    spinner.eulerAngles = Vector3(0, 0, 1);
    // Tipped forward first, so that its own z axis is not the world's.
    const engine::Quaternion start = engine::Euler(90, 0, 0);
    spinner.transform().SetLocalRotation(start);
    StepSeconds(1.0f);
    const float seconds = 30 * kFrameTime;
    // The spin is multiplied on the right, which turns about the spinner's own axis; on the left
    // it would be the world's. 30 frames of 1/30 s at 90 degrees a second make a quarter turn.
    const engine::Quaternion expected =
        start * engine::AngleAxis(90.0f * seconds, Vector3(0, 0, 1));
    EXPECT_LT(engine::Angle(spinner.transform().localRotation(), expected), 0.05f);
}

TEST_F(CameraHelpersTest, CompensateRotationCancelsTheParentsRoll) {
    engine::GameObject& parent = scene().CreateGameObject("Arrow");
    engine::GameObject& badge = scene().CreateGameObject("Badge", &parent.transform());
    badge.AddComponent<CompensateRotation>();
    parent.transform().SetLocalEulerAngles(Vector3(0, 0, 130));
    StepFrames(1);
    EXPECT_NEAR(engine::Angle(badge.transform().rotation(), engine::Identity()), 0.0f, 1e-2f);
    // The badge's own roll is 360 - 130, as the angle is read back in the range 0 to 360.
    EXPECT_NEAR(badge.transform().localEulerAngles().z, 230.0f, 1e-2f);
}

}  // namespace
}  // namespace ui
