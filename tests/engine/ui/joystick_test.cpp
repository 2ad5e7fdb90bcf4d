/*
 * Checks an on-screen joystick from the touch to the input axes that a game reads. The fixture
 * builds a catching zone with a ring and a knob inside it, and the tests send touches one frame at
 * a time. After each they compare the stick's value, the axes and the place of the knob. Keys
 * share the same axes, so their interplay with the stick is covered too.
 */
#include "engine/ui/joystick.h"

#include <gtest/gtest.h>

#include "expect_near.h"
#include "ui_fixture.h"

namespace engine {
namespace {

class JoystickTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas("canvas");
        // The zone is the lower half of the screen; an invisible image catches the thumbs.
        zone = &scene().CreateGameObject("zone", &canvas->transform());
        // A fully transparent image is still a raycast target, so the zone gets touches without
        // being seen.
        zone->AddComponent<Image>().SetColor(Color::clear());
        RectTransform& z = RectTransformOf(*zone);
        z.SetAnchors({0, 0}, {1, 0.5f});
        z.SetSizeDelta({0, 0});
        ring = &MakeImage(*zone, "ring", {0, 0}, {200, 200});
        // Ring and knob sit under the thumb while it is held. They opt out of raycasts so that the
        // zone stays the one target.
        ring->GetComponent<Image>()->SetRaycastTarget(false);
        knob = &MakeImage(*ring, "knob", {0, 0}, {80, 80});
        knob->GetComponent<Image>()->SetRaycastTarget(false);
        stick = &zone->AddComponent<Joystick>();
        stick->SetBackground(ring);
        stick->SetHandle(knob);
        // The stick needs a frame to set itself up; the first test expects the ring to be hidden
        // after it.
        StepFrames(1);
    }

    // Sends one touch event and plays its frame, so the result can be read straight after the
    // call.
    void Touch(TouchPhase phase, Vector2 p, int finger = 1) {
        input->script().Queue(NextFrame(), InputEvent::TouchEvent(finger, phase, p));
        StepFrames(1);
    }
    Vector2 Axes() const { return {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")}; }

    GameObject* canvas = nullptr;
    GameObject* zone = nullptr;
    GameObject* ring = nullptr;
    GameObject* knob = nullptr;
    Joystick* stick = nullptr;
};

constexpr testing_support::VectorNear ExpectNear{1e-4f};

TEST_F(JoystickTest, AppearsUnderTheThumbAndFollowsWithinItsRadius) {
    EXPECT_FALSE(ring->activeSelf());  // hidden until touched
    const Vector2 down(120, 200);
    Touch(TouchPhase::Began, down);
    EXPECT_TRUE(ring->activeSelf());
    ExpectNear(Vector2(ring->transform().position()), down, "ring under the thumb");
    ExpectNear(stick->value(), {0, 0}, "no deflection yet");

    struct Step {
        Vector2 offset;  // thumb position relative to where it went down
        Vector2 value;
        Vector2 knob;
    };
    // The value is the offset divided by 100, cut to length 1. For {300, 400} the length is 500,
    // so the offset shrinks by 100 / 500 to {60, 80} and reads {0.6, 0.8}. {5, 5} is about 7 long,
    // or 0.07 of the radius.
    const Step steps[] = {
        {{50, 0}, {0.5f, 0}, {50, 0}},         // radius is half the ring: 100
        {{60, 80}, {0.6f, 0.8f}, {60, 80}},    // exactly on the rim
        {{0, -300}, {0, -1}, {0, -100}},       // clamped to the rim
        {{300, 400}, {0.6f, 0.8f}, {60, 80}},  // clamped along its direction
        {{5, 5}, {0, 0}, {5, 5}},              // inside the dead zone: reads 0, knob still moves
    };
    for (const Step& s : steps) {
        // Offsets count from the first touch, not from the last move, so the steps do not add up.
        Touch(TouchPhase::Moved, down + s.offset);
        ExpectNear(stick->value(), s.value, "value");
        ExpectNear(Axes(), s.value, "axes");
        ExpectNear(RectTransformOf(*knob).anchoredPosition(), s.knob, "knob");
    }
}

TEST_F(JoystickTest, ReadsZeroOnceReleased) {
    Touch(TouchPhase::Began, {100, 100});
    Touch(TouchPhase::Moved, {180, 100});
    EXPECT_GT(Input::GetAxis("Horizontal"), 0.5f);
    Touch(TouchPhase::Ended, {180, 100});
    ExpectNear(Axes(), {0, 0}, "released");
    EXPECT_FALSE(stick->isHeld());
    EXPECT_FALSE(ring->activeSelf());
    ExpectNear(RectTransformOf(*knob).anchoredPosition(), {0, 0}, "knob back in the centre");

    // Disabling while held also lets go.
    Touch(TouchPhase::Began, {100, 100});
    Touch(TouchPhase::Moved, {100, 180});
    stick->SetEnabled(false);
    ExpectNear(Axes(), {0, 0}, "disabled");
}

TEST_F(JoystickTest, KeysDriveTheAxesWhileTheStickIsIdle) {
    // The key is not let go in this test, so it can take over again once the stick is released.
    input->script().KeyDown(NextFrame(), KeyCode::RightArrow);
    StepFrames(1);
    ExpectNear(Axes(), {1, 0}, "keys only");
    Touch(TouchPhase::Began, {100, 100});
    // 80 pixels to the left of the start, which gives -80 / 100.
    Touch(TouchPhase::Moved, {20, 100});
    ExpectNear(Axes(), {-0.8f, 0}, "the stick wins while deflected");
    Touch(TouchPhase::Ended, {20, 100});
    ExpectNear(Axes(), {1, 0}, "keys again");
}

TEST_F(JoystickTest, OnlyTouchesInItsZoneAndOneThumbCount) {
    // The zone ends at y = 480, half of the 960 pixel screen.
    Touch(TouchPhase::Began, {270, 800});  // upper half: outside the zone
    EXPECT_FALSE(stick->isHeld());
    Touch(TouchPhase::Ended, {270, 800});

    Touch(TouchPhase::Began, {100, 100}, 1);
    Touch(TouchPhase::Began, {400, 100}, 2);  // a second thumb does not take over
    Touch(TouchPhase::Moved, {450, 100}, 2);
    ExpectNear(stick->value(), {0, 0}, "second thumb ignored");
    // Lifting the second thumb must not release the first one's hold.
    Touch(TouchPhase::Ended, {450, 100}, 2);
    EXPECT_TRUE(stick->isHeld());
}

TEST_F(JoystickTest, RadiusIsInCanvasUnits) {
    // With half a pixel to a unit, 25 pixels become 25 / 0.5 = 50 units, half of the radius of
    // 100.
    canvas->GetComponent<Canvas>()->SetScaleFactor(0.5f);
    stick->SetRadius(100);
    Touch(TouchPhase::Began, {100, 100});
    Touch(TouchPhase::Moved, {125, 100});  // 25 pixels are 50 units
    ExpectNear(stick->value(), {0.5f, 0}, "scaled canvas");
}

}  // namespace
}  // namespace engine
