/*
 * Checks the camera's mapping between world, viewport and screen space, its pixel size, and the
 * lookup of the main camera. The fixture builds a camera object in a test scene, and the tests
 * then set its public fields and compare projected points with values worked out by hand. One
 * parameterised test runs the mapping in both directions for several views. Screen size is state
 * shared between tests, so the fixture resets it after each one.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/screen.h"
#include "scene_fixture.h"

namespace engine {
namespace {

class CameraTest : public testing_support::SceneFixture {
protected:
    // Screen keeps its size in static state. Without the reset, a size set by one test would reach
    // the next, and tests that expect 540 by 960 without setting it would fail.
    void TearDown() override { Screen::Reset(); }

    Camera& MakeCamera(const Vector3& position, const Vector3& lookAt, bool mainTag = true) {
        GameObject& go = scene().CreateGameObject("cam");
        if (mainTag)
            go.SetTag("MainCamera");
        // The position goes in before LookAt, because the direction to a target point depends on
        // where the camera stands.
        go.transform().SetPosition(position);
        go.transform().LookAt(lookAt);
        return go.AddComponent<Camera>();
    }
};

struct ViewCase {
    std::string name;
    bool orthographic;
    float fov;
    // Viewport as x, y, width and height in fractions of the screen: {0.5, 0, 0.5, 1} on a 1000
    // pixel wide screen starts at pixel 500 and is 500 wide.
    Vector4 rect;
    Vector3 position, lookAt;
    int screenW, screenH;
};

class ProjectionRoundTrip : public CameraTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ProjectionRoundTrip, ScreenPointRaysPassThroughTheProjectedPoint) {
    const ViewCase& c = GetParam();
    Screen::SetSize(c.screenW, c.screenH);
    Camera& cam = MakeCamera(c.position, c.lookAt);
    cam.orthographic = c.orthographic;
    cam.fieldOfView = c.fov;
    cam.orthographicSize = 4.0f;
    cam.rect = c.rect;
    const Vector3 targets[] = {c.lookAt,
                               c.lookAt + Vector3(1.5f, 0.5f, -1.0f),
                               c.lookAt + Vector3(-2.0f, 1.0f, 2.0f),
                               {0.3f, 0.0f, 0.7f}};
    for (const Vector3& world : targets) {
        const Vector3 s = cam.WorldToScreenPoint(world);
        // Depth is measured along the forward axis, not as the straight distance to the point, so
        // points off the axis must give the smaller value.
        const float along = glm::dot(world - cam.transform().position(), cam.transform().forward());
        EXPECT_NEAR(s.z, along, 1e-3f);
        const Ray ray = cam.ScreenPointToRay(s);
        const Vector3 toPoint = world - ray.origin;
        // Projects the point onto the ray; this form needs a direction of unit length. The
        // distance left over is how far the ray misses the point.
        const Vector3 closest = ray.origin + ray.direction * glm::dot(toPoint, ray.direction);
        EXPECT_LT(glm::distance(closest, world), 2e-3f) << c.name;
        // The distance test alone would also accept a ray pointing the opposite way, since it
        // treats the ray as an endless line.
        EXPECT_GT(glm::dot(toPoint, ray.direction), 0.0f);
        // And back: the screen point at that depth is the world point.
        EXPECT_LT(glm::distance(cam.ScreenToWorldPoint(s), world), 2e-3f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, ProjectionRoundTrip,
    ::testing::Values(
        ViewCase{"perspective", false, 60, {0, 0, 1, 1}, {0, 6, -9}, {0, 1, 0}, 540, 960},
        ViewCase{"narrow", false, 20, {0, 0, 1, 1}, {4, 3, 2}, {0, 0, 0}, 960, 540},
        ViewCase{"viewport",
                 false,
                 60,
                 {0.25f, 0.5f, 0.5f, 0.5f},
                 {0, 10, 0.01f},
                 {0, 0, 0},
                 1080,
                 1920},
        ViewCase{"ortho", true, 60, {0, 0, 1, 1}, {0, 8, -8}, {0, 0, 0}, 540, 960}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return info.param.name; });

TEST_F(CameraTest, TheViewCentreProjectsToTheViewportCentre) {
    Camera& cam = MakeCamera({1, 2, 3}, {1, 2, 13});
    const Vector3 v = cam.WorldToViewportPoint({1, 2, 13});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    EXPECT_NEAR(v.z, 10.0f, 1e-4f);
    const Vector3 s = cam.WorldToScreenPoint({1, 2, 13});
    // Half of the 540 by 960 screen that is in force when a test sets no size.
    EXPECT_NEAR(s.x, 270.0f, 1e-3f);
    EXPECT_NEAR(s.y, 480.0f, 1e-3f);
    // Up on screen is up in the world; right is the camera's right.
    EXPECT_GT(cam.WorldToScreenPoint({1, 3, 13}).y, s.y);
    EXPECT_GT(cam.WorldToScreenPoint({2, 2, 13}).x, s.x);
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepthAndMirroredPosition) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    const Vector3 ahead = cam.WorldToViewportPoint({1, 1, 5});
    const Vector3 behind = cam.WorldToViewportPoint({1, 1, -5});
    EXPECT_LT(behind.z, 0.0f);
    EXPECT_GT(ahead.x, 0.5f);
    EXPECT_LT(behind.x, 0.5f);
    // Dividing by a negative depth flips the sign of the offset: 1/5 ahead becomes 1/-5 behind, so
    // x and y mirror about the centre at 0.5.
    EXPECT_NEAR(behind.x - 0.5f, -(ahead.x - 0.5f), 1e-5f);
    EXPECT_NEAR(behind.y - 0.5f, -(ahead.y - 0.5f), 1e-5f);
}

TEST_F(CameraTest, PixelSizeFollowsTheScreenAndTheViewport) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(cam.pixelWidth(), 540);
    EXPECT_EQ(cam.pixelHeight(), 960);
    EXPECT_FLOAT_EQ(cam.aspect(), 540.0f / 960.0f);
    Screen::SetSize(1000, 500);
    cam.rect = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(cam.pixelWidth(), 500);
    // Half of 1000 pixels is 500, and 500 by 500 is square. Aspect follows the viewport and not
    // the whole screen.
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
    const Vector4 r = cam.pixelRect();
    EXPECT_FLOAT_EQ(r.x, 500.0f);
    Screen::SetSize(0, 0);  // a minimised window keeps the last size
    EXPECT_EQ(Screen::width(), 1000);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& untagged = MakeCamera({0, 0, 0}, {0, 0, 1}, false);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& tagged = MakeCamera({0, 0, 0}, {0, 0, 1}, true);
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    tagged.SetEnabled(true);
    tagged.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    tagged.gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), &tagged);
    (void)untagged;
    scene().DestroyImmediate(tagged.gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeight) {
    Camera& cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    cam.orthographic = true;
    cam.orthographicSize = 5.0f;
    EXPECT_NEAR(cam.WorldToViewportPoint({0, 5, 0}).y, 1.0f, 1e-5f);
    EXPECT_NEAR(cam.WorldToViewportPoint({0, -5, 0}).y, 0.0f, 1e-5f);
    // Half the width is half the height times the aspect, so this point lies on the right edge of
    // the view.
    EXPECT_NEAR(cam.WorldToViewportPoint({5 * cam.aspect(), 0, 0}).x, 1.0f, 1e-5f);
    const Ray r = cam.ScreenPointToRay({0, 0, 0});
    EXPECT_NEAR(glm::dot(r.direction, Vector3(0, 0, 1)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
