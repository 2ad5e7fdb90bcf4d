/*
 * Feeds raw key, mouse, touch, gamepad and focus events into the static Input state and checks
 * what game code would then poll. Events wait in a queue until Input::Advance() starts a frame. A
 * second change of the same key, button or finger waits for a later frame, so that no press or
 * release is lost. Input is shared by the whole process, so the order is always the same: reset,
 * feed events, advance, read. Short checks of the screen size and the key names follow at the end.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/screen.h"
#include "engine/input/scripted_input.h"

namespace engine {
namespace {

// Input is global, so it is reset on both sides of a test. Some tests leave keys held or
// touch-to-mouse simulation switched off and put nothing back themselves.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

// The expected answers for one polled frame. A press frame has both down and held set, while a
// release frame has only up set.
struct ButtonFrame {
    bool down, held, up;
};

// Uses EXPECT rather than ASSERT so that a failing frame reports all three answers; the frame
// number only labels the message.
void ExpectMouse(const ButtonFrame& f, int frame) {
    EXPECT_EQ(Input::GetMouseButtonDown(0), f.down) << "frame " << frame;
    EXPECT_EQ(Input::GetMouseButton(0), f.held) << "frame " << frame;
    EXPECT_EQ(Input::GetMouseButtonUp(0), f.up) << "frame " << frame;
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesAreBothSeen) {
    Input::OnMouseButton(0, true, {10, 20});
    Input::OnMouseButton(0, false, {12, 22});
    // The press takes frame 0, so the release waits for frame 1. By frame 2 both edges are gone,
    // because each lasts a single frame.
    const ButtonFrame expected[] = {
        {true, true, false}, {false, false, true}, {false, false, false}};
    for (int frame = 0; frame < 3; ++frame) {
        Input::Advance();
        ExpectMouse(expected[frame], frame);
    }
    EXPECT_EQ(Input::mousePosition(), Vector3(12, 22, 0));
}

TEST_F(InputTest, RapidTapsAreSpreadOverFramesWithoutLoss) {
    // Two taps make four changes of one key. As a press and a release may not share a frame, they
    // need at least four of the six frames polled below.
    for (int i = 0; i < 2; ++i) {
        Input::OnKey(KeyCode::Space, true);
        Input::OnKey(KeyCode::Space, false);
    }
    int downs = 0, ups = 0;
    for (int frame = 0; frame < 6; ++frame) {
        Input::Advance();
        // The bool adds 0 or 1, so two presses merged into one frame would count once and fail the
        // total.
        downs += Input::GetKeyDown(KeyCode::Space);
        ups += Input::GetKeyUp(KeyCode::Space);
        EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space) && Input::GetKeyUp(KeyCode::Space));
    }
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
    // Nothing may stay stuck in the queue once the taps have played out.
    EXPECT_EQ(Input::pendingEventCount(), 0u);
}

TEST_F(InputTest, KeyRepeatAndStrayReleaseChangeNothing) {
    Input::OnKey(KeyCode::LeftShift, true);
    Input::Advance();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
    Input::OnKey(KeyCode::LeftShift, true);  // auto-repeat from the window
    Input::OnKey(KeyCode::W, false);         // released a key never seen pressed
    Input::Advance();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::anyKey());
    // Shift is still held, so anyKey() is true, but neither the repeat nor the stray release may
    // count as a new press.
    EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputTest, UnrelatedChannelsDoNotWaitForEachOther) {
    // A quick tap of one key must not hold back another key's press.
    Input::OnKey(KeyCode::A, true);
    Input::OnKey(KeyCode::A, false);
    Input::OnKey(KeyCode::LeftControl, true);
    // A's release has to wait, since its press uses this frame. LeftControl's press was queued
    // behind that release and must still get through now.
    Input::Advance();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftControl));
    Input::Advance();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftControl));
}

TEST_F(InputTest, TouchGoesThroughItsPhases) {
    Input::OnTouch(7, TouchPhase::Began, {100, 100});
    Input::Advance();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);

    // With no new event the finger stays listed, and its phase moves on from Began to Stationary.
    Input::Advance();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    Input::OnTouch(7, TouchPhase::Moved, {110, 100});
    // Both moves land in one frame, so the delta spans them: from (100, 100) to (120, 105) is (20,
    // 5), not just the last step of (10, 5).
    Input::OnTouch(7, TouchPhase::Moved, {120, 105});
    Input::Advance();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 5));
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(120, 105));

    Input::OnTouch(7, TouchPhase::Ended, {120, 105});
    Input::Advance();
    // A lifted finger stays listed for one frame so that Ended can be read, and is dropped by the
    // next Advance().
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::Advance();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, QuickTapShowsBeganThenEnded) {
    Input::OnTouch(1, TouchPhase::Began, {5, 5});
    // A move in the same frame as the touch's start updates the position but leaves the phase at
    // Began; only the end is held back a frame.
    Input::OnTouch(1, TouchPhase::Moved, {6, 5});
    Input::OnTouch(1, TouchPhase::Ended, {6, 5});
    Input::Advance();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(6, 5));
    Input::Advance();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, LargeFingerIdsStayApart) {
    // Some touch screens number fingers with 64-bit ids that differ only in their high bits.
    const FingerId a = 1, b = (FingerId{1} << 40) | 1;
    Input::OnTouch(a, TouchPhase::Began, {1, 1});
    Input::OnTouch(b, TouchPhase::Began, {2, 2});
    // This end waits a frame behind its own finger's Began, so both fingers are still listed after
    // one Advance().
    Input::OnTouch(a, TouchPhase::Ended, {1, 1});
    Input::Advance();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, b);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(InputTest, FirstFingerDrivesTheMouseButton) {
    Input::OnTouch(3, TouchPhase::Began, {50, 60});
    Input::OnTouch(4, TouchPhase::Began, {300, 300});
    Input::Advance();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The second finger came down at (300, 300) in the same frame, but the pointer stays with the
    // first.
    EXPECT_EQ(Input::mousePosition(), Vector3(50, 60, 0));
    Input::OnTouch(4, TouchPhase::Ended, {300, 300});  // the second finger does not release it
    Input::Advance();
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::OnTouch(3, TouchPhase::Ended, {55, 60});
    Input::Advance();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(55, 60, 0));

    // Finger 3 has already let the button go, so a press seen after this could only come from
    // finger 5.
    Input::SetSimulateMouseWithTouches(false);
    Input::OnTouch(5, TouchPhase::Began, {1, 1});
    Input::Advance();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, SingleTouchModeIgnoresOtherFingersUntilTheyLift) {
    Input::SetMultiTouchEnabled(false);
    Input::OnTouch(1, TouchPhase::Began, {10, 10});
    Input::OnTouch(2, TouchPhase::Began, {20, 20});
    Input::Advance();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

    // Finger 2 was ignored when it came down, so moving it does not get it tracked, even as finger
    // 1 lifts.
    Input::OnTouch(2, TouchPhase::Moved, {25, 20});
    Input::OnTouch(1, TouchPhase::Ended, {10, 10});
    Input::Advance();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    // Finger 2 lifts and comes back: now it is the one tracked.
    Input::OnTouch(2, TouchPhase::Ended, {25, 20});
    // The lift of an ignored finger uses up no frame, so this Began shows at the very next
    // Advance().
    Input::OnTouch(2, TouchPhase::Began, {30, 30});
    Input::Advance();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Input::SetMultiTouchEnabled(true);
    Input::OnTouch(9, TouchPhase::Began, {40, 40});
    Input::Advance();
    // Finger 2 is still down, and finger 9 now joins it.
    EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(InputTest, FocusLossReleasesEverythingHeld) {
    Input::OnKey(KeyCode::RightArrow, true);
    Input::OnMouseButton(0, true, {1, 1});
    Input::OnTouch(1, TouchPhase::Began, {2, 2});
    Input::Advance();
    // Losing the focus takes effect at the next Advance(), as queued events do. Keys then report a
    // normal release, but the touch reports Canceled instead of Ended.
    Input::OnFocusLost();
    Input::Advance();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
    EXPECT_FALSE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, FocusLossAlsoReleasesAPressStillWaiting) {
    // Down-up-down in one frame: the second press is still queued when the focus goes.
    Input::OnKey(KeyCode::D, true);
    Input::OnKey(KeyCode::D, false);
    Input::OnKey(KeyCode::D, true);
    Input::OnFocusLost();
    // Played one per frame, the three changes and the release from the focus loss would need four
    // frames, so six leave room to spare.
    for (int frame = 0; frame < 6; ++frame)
        Input::Advance();
    EXPECT_FALSE(Input::GetKey(KeyCode::D));
    EXPECT_EQ(Input::pendingEventCount(), 0u);
}

TEST_F(InputTest, AxesComeFromTheStickWhenDeflectedElseFromTheKeys) {
    // The keys held, the virtual stick's position, and the two axis values expected. Opposite keys
    // such as LeftArrow and D cancel out to 0.
    struct Case {
        std::vector<KeyCode> keys;
        float stickX, stickY;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {{}, 0, 0, 0, 0},
        {{KeyCode::RightArrow}, 0, 0, 1, 0},
        {{KeyCode::A}, 0, 0, -1, 0},
        {{KeyCode::W, KeyCode::LeftArrow}, 0, 0, -1, 1},
        {{KeyCode::S}, 0, 0, 0, -1},
        {{KeyCode::LeftArrow, KeyCode::D}, 0, 0, 0, 0},
        {{KeyCode::UpArrow}, 0.5f, -0.25f, 0.5f, -0.25f},
        {{KeyCode::UpArrow}, 0.3f, 0, 0.3f, 1},  // only the deflected axis takes over
        {{}, 3.0f, -3.0f, 1, -1},                // clamped into -1..1
    };
    for (const Case& c : cases) {
        // Without this, keys from the previous case would still be held.
        Input::Reset();
        for (KeyCode k : c.keys)
            Input::OnKey(k, true);
        // Key events need a frame before they count, whereas the virtual axes set below are read
        // back without another Advance().
        Input::Advance();
        Input::SetVirtualAxis("Horizontal", c.stickX);
        Input::SetVirtualAxis("Vertical", c.stickY);
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
    }
}

// The on-screen joystick wins over a controller's stick, which wins over the keys.
TEST_F(InputTest, AGamepadStickSteersBetweenTheJoystickAndTheKeys) {
    Input::OnKey(KeyCode::LeftArrow, true);
    // The expected 0.5 fits a linear rescale past a dead zone of 0.2: (0.6 - 0.2) / (1 - 0.2) =
    // 0.5.
    Input::OnGamepadAxis(GamepadAxis::LeftX, 0.6f);
    Input::OnGamepadAxis(GamepadAxis::LeftY, 0.15f);  // inside the dead zone
    Input::Advance();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
    // The virtual axis wins because it is not zero, although its deflection is smaller than the
    // stick's. Setting it back to 0 hands control on again.
    Input::SetVirtualAxis("Horizontal", -0.25f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.25f);
    Input::SetVirtualAxis("Horizontal", 0.0f);
    // 0.1 lies inside the dead zone, so the stick no longer counts and LeftArrow, held since the
    // start, gives -1.
    Input::OnGamepadAxis(GamepadAxis::LeftX, 0.1f);
    Input::Advance();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);  // back to the held key
    // Losing the focus lets the stick go too.
    Input::OnGamepadAxis(GamepadAxis::LeftX, -1.0f);
    // The full deflection is still queued here, yet one Advance() must leave the stick at rest.
    Input::OnFocusLost();
    Input::Advance();
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
}

TEST_F(InputTest, ActionsComeFromEveryDevice) {
    // One press from some device and the actions it should raise; the last case checks a button
    // bound to neither.
    struct Case {
        InputEvent press;
        bool submit, pause;
    };
    const Case cases[] = {
        {InputEvent::KeyEvent(KeyCode::Return, true), true, false},
        {InputEvent::KeyEvent(KeyCode::Space, true), true, false},
        {InputEvent::GamepadButtonEvent(GamepadButton::South, true), true, false},
        {InputEvent::KeyEvent(KeyCode::Escape, true), false, true},
        {InputEvent::KeyEvent(KeyCode::P, true), false, true},
        {InputEvent::GamepadButtonEvent(GamepadButton::Start, true), false, true},
        {InputEvent::GamepadButtonEvent(GamepadButton::East, true), false, false},
    };
    for (const Case& c : cases) {
        Input::Reset();
        ScriptedInput script;
        script.Queue(1, c.press);
        // Copying the press and clearing only its down flag gives the matching release for keys
        // and gamepad buttons alike.
        InputEvent release = c.press;
        release.down = false;
        script.Queue(1, release);
        // Hands over both events at once, but the Advance() below shows only the press; the
        // release waits for the one after.
        script.FeedUpTo(1);
        Input::Advance();
        EXPECT_EQ(Input::GetActionDown(InputAction::Submit), c.submit)
            << static_cast<int>(c.press.type);
        EXPECT_EQ(Input::GetActionDown(InputAction::Pause), c.pause)
            << static_cast<int>(c.press.type);
        Input::Advance();  // the release: a press is seen for one frame only
        EXPECT_FALSE(Input::GetActionDown(InputAction::Submit) ||
                     Input::GetActionDown(InputAction::Pause));
    }
    EXPECT_FALSE(Input::GetActionDown(InputAction::Count));
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsLoggedOnce) {
    LogCapture capture;
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    // Two reads of the same unknown name must leave a single error, so that polling every frame
    // does not flood the log.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains("Jump"));
}

TEST_F(InputTest, OutOfRangeButtonsAndKeysReadAsNeverPressed) {
    // Neither this button nor KeyCode::None has a state to store, so the events are dropped and
    // the reads below answer false, even for index -1.
    Input::OnMouseButton(9, true, {0, 0});
    Input::OnKey(KeyCode::None, true);
    Input::Advance();
    EXPECT_FALSE(Input::GetMouseButton(9));
    EXPECT_FALSE(Input::GetMouseButtonDown(-1));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
}

TEST_F(InputTest, ScriptFeedsEachFrameItsOwnEventsInOrder) {
    ScriptedInput script;
    // Queued out of frame order on purpose: the script must sort by frame while keeping the click
    // ahead of the move within frame 1.
    script.KeyDown(3, KeyCode::Escape);
    script.Click(1, {5, 5});
    script.MouseMove(1, {7, 8});
    std::vector<std::string> seen;
    for (int frame = 0; frame <= 4; ++frame) {
        // Feeding has to come before Advance(), or each event would show up one frame late.
        script.FeedUpTo(frame);
        Input::Advance();
        if (Input::GetMouseButtonDown(0))
            seen.push_back("down@" + std::to_string(frame));
        if (Input::GetMouseButtonUp(0))
            seen.push_back("up@" + std::to_string(frame));
        if (Input::GetKeyDown(KeyCode::Escape))
            seen.push_back("esc@" + std::to_string(frame));
    }
    // The click's press and release are both fed at frame 1, but the release only shows at frame
    // 2.
    EXPECT_EQ(seen, (std::vector<std::string>{"down@1", "up@2", "esc@3"}));
    // The move queued after the click waits with it, so the pointer ends where it was moved.
    EXPECT_EQ(Input::mousePosition(), Vector3(7, 8, 0));
    EXPECT_EQ(script.pendingCount(), 0u);
}

TEST_F(InputTest, ThePauseActionComesFromItsKeysAndFromRaisesOncePerFrame) {
    // Escape (the platform's back button too), P, and two raises that arrive together: each is
    // one frame's action, none lost; holding a key raises it once.
    Input::OnKey(KeyCode::Escape, true);
    Input::RaiseAction(InputAction::Pause);
    Input::RaiseAction(InputAction::Pause);
    // Escape and the first raise share frame 0, and the second raise gets frame 1. Frames 2 and 3
    // stay quiet although Escape is still held.
    const bool expected[] = {true, true, false, false};
    for (int frame = 0; frame < 4; ++frame) {
        Input::Advance();
        EXPECT_EQ(Input::GetActionDown(InputAction::Pause), expected[frame]) << "frame " << frame;
    }
    // Escape has not been released, so this also shows that one held pause key does not block
    // another.
    Input::OnKey(KeyCode::P, true);
    Input::Advance();
    EXPECT_TRUE(Input::GetActionDown(InputAction::Pause));
    Input::Advance();
    EXPECT_FALSE(Input::GetActionDown(InputAction::Pause));
    EXPECT_FALSE(Input::GetActionDown(InputAction::Count));
}

TEST(Screen, KeepsTheLastValidSize) {
    // Screen is global too and has no fixture here, so the test resets it at both ends.
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_EQ(Screen::dpi(), 160.0f);
    Screen::SetSize(1920, 1080);
    // One bad dimension rejects the whole call: the height stays 1080 instead of becoming 500.
    Screen::SetSize(0, 500);
    Screen::SetDpi(-3.0f);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_FALSE(Screen::isPortrait());
    EXPECT_EQ(Screen::dpi(), 160.0f);
    Screen::Reset();
}

TEST(KeyCodeName, NamesTheKeysTheGameUses) {
    // EXPECT_STREQ compares the characters; EXPECT_EQ on C strings would compare pointers.
    EXPECT_STREQ(KeyCodeName(KeyCode::LeftControl), "LeftControl");
    EXPECT_STREQ(KeyCodeName(KeyCode::LeftCommand), "LeftCommand");
    EXPECT_STREQ(KeyCodeName(KeyCode::F12), "F12");
    EXPECT_STREQ(KeyCodeName(KeyCode::W), "W");
}

}  // namespace
}  // namespace engine
