#include "contestants/basic_touch_joystick.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/ui/ui_fixture.h"
#include "expect_near.h"

namespace contestants {
namespace {

using engine::Vector2;
using engine::Vector3;

class BasicTouchJoystickTest : public engine::UiFixture {
protected:
    static constexpr testing_support::VectorNear ExpectNear{1e-4f};
};

TEST_F(BasicTouchJoystickTest, DragsAddUpCappedAndLettingGoZeroes) {
    // Asked for with none in the scene, it makes its own object; asked again, the same one.
    BasicTouchJoystick* stick = BasicTouchJoystick::Instance();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->gameObject().name(), "BasicTouchJoystick");
    EXPECT_EQ(BasicTouchJoystick::Instance(), stick);
    StepFrames(1);

    // Mouse: a press, a drag of (30, 40), a drag far beyond the cap, a release.
    input->script().MouseDown(NextFrame(), {100, 100});
    StepFrames(1);
    ExpectNear(stick->direction, Vector3(0.0f));
    input->script().MouseMove(NextFrame(), {130, 140});
    StepFrames(1);
    ExpectNear(stick->direction, {30, 40, 0});
    ExpectNear(stick->GetDirection(), {30.0f / 70.0f, 40.0f / 70.0f, 0});
    input->script().MouseMove(NextFrame(), {430, 540});
    StepFrames(1);
    EXPECT_NEAR(glm::length(stick->direction), 70.0f, 1e-3f);
    EXPECT_NEAR(glm::length(stick->GetDirection()), 1.0f, 1e-5f);
    input->script().MouseUp(NextFrame(), {430, 540});
    StepFrames(1);
    ExpectNear(stick->direction, Vector3(0.0f));

    // A world direction maps x to screen x and z to screen y at full deflection; a new press
    // keeps half a pixel of it.
    stick->SetDirection({0, 5, -2});
    ExpectNear(stick->direction, {0, -70, 0});
    input->script().MouseDown(NextFrame(), {50, 50});
    StepFrames(1);
    ExpectNear(stick->direction, {0, -0.5f, 0});
    input->script().MouseUp(NextFrame(), {50, 50});
    StepFrames(1);

    // The first finger follows the same rules, with the sensibility applied.
    stick->sensibility = 0.5f;
    input->script().TouchBegan(NextFrame(), 7, {200, 200});
    StepFrames(1);
    input->script().TouchMoved(NextFrame(), 7, {220, 180});
    StepFrames(1);
    ExpectNear(stick->direction, {10, -10, 0});
    input->script().TouchEnded(NextFrame(), 7, {220, 180});
    StepFrames(1);
    ExpectNear(stick->direction, Vector3(0.0f));

    // No cap, no NaN.
    stick->maxMagnitude = 0.0f;
    ExpectNear(stick->GetDirection(), Vector3(0.0f));
}

}  // namespace
}  // namespace contestants
