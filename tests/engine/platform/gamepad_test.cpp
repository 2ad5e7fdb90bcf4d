// Game controllers for real through SDL: a virtual controller (SDL's own, no hardware) is plugged
// in, moved, pressed, rumbled and pulled out, and what reaches the input layer is read back.
#include "engine/platform/gamepads.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/haptics.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/input_bridge.h"

namespace engine::platform {
namespace {

struct Rumble {
    Uint16 low, high;
};

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        pads = std::make_unique<Gamepads>();
    }
    void TearDown() override {
        if (virtualIndex >= 0)
            SDL_JoystickDetachVirtual(virtualIndex);
        Pump();
        pads.reset();
        Input::Reset();
    }

    // Plugs in a virtual controller with every button and axis, recording its rumble.
    void Plug() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        desc.userdata = &rumbles;
        desc.Rumble = [](void* user, Uint16 low, Uint16 high) {
            static_cast<std::vector<Rumble>*>(user)->push_back({low, high});
            return 0;
        };
        virtualIndex = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(virtualIndex, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(virtualIndex);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        Pump();
    }
    void Unplug() {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        SDL_JoystickDetachVirtual(virtualIndex);
        virtualIndex = -1;
        Pump();
    }
    // Lets SDL turn the virtual device's state into events and hands them over, then starts a
    // frame of input.
    void Pump() {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e))
            pads->HandleEvent(e, &bridge);
        Input::Advance();
    }

    std::unique_ptr<Gamepads> pads;
    InputBridge bridge;
    std::vector<Rumble> rumbles;
    int virtualIndex = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadTest, TheLeftStickSteersPastItsDeadZoneAndButtonsRaiseTheActions) {
    Plug();
    ASSERT_EQ(pads->count(), 1);
    // SDL's stick y grows downward; pushed away from the player is up for the game.
    struct Case {
        float x, y, horizontal, vertical;
    };
    for (const Case c : {Case{0.1f, -0.15f, 0.0f, 0.0f}, Case{0.6f, 0.0f, 0.5f, 0.0f},
                         Case{-1.0f, -1.0f, -1.0f, 1.0f}, Case{0.0f, 0.6f, 0.0f, -0.5f}}) {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX,
                                   static_cast<Sint16>(c.x * 32767.0f));
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY,
                                   static_cast<Sint16>(c.y * 32767.0f));
        Pump();
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 0.01f) << c.x << "," << c.y;
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 0.01f) << c.x << "," << c.y;
    }

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    Pump();
    EXPECT_TRUE(Input::GetActionDown(InputAction::Submit));
    EXPECT_FALSE(Input::GetActionDown(InputAction::Pause));
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    Pump();
    EXPECT_FALSE(Input::GetActionDown(InputAction::Submit));
    EXPECT_TRUE(Input::GetActionDown(InputAction::Pause));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::Start));

    // Pulled out while held: the stick and the button let go, and a new one can come in.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Pump();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Unplug();
    EXPECT_EQ(pads->count(), 0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::Start));
    Plug();
    EXPECT_EQ(pads->count(), 1);
}

TEST_F(GamepadTest, VibrationsRumbleTheControllerWithTheirStrengths) {
    Plug();
    Haptics::Play({HapticPulse{0, 100, 1.0f, 0.5f}});
    ASSERT_EQ(rumbles.size(), 1u);
    EXPECT_EQ(rumbles[0].low, 65535);
    EXPECT_NEAR(rumbles[0].high, 32767, 1);
    // A second pulse waits for its time.
    Haptics::Play({HapticPulse{0, 20, 0.2f, 0.2f}, HapticPulse{30, 20, 0.4f, 0.4f}});
    const size_t afterFirst = rumbles.size();
    pads->Update();
    EXPECT_EQ(rumbles.size(), afterFirst);
    SDL_Delay(40);
    pads->Update();
    ASSERT_GT(rumbles.size(), afterFirst);
    EXPECT_NEAR(rumbles.back().low, 0.4f * 65535, 1);
}

TEST_F(GamepadTest, WithNoControllerAVibrationIsSilentAndLogsNothingAboveDebug) {
    ASSERT_EQ(pads->count(), 0);
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        Haptics::Vibrate();
        Haptics::Play({HapticPulse{0, 50, 0.5f, 0.5f}, HapticPulse{10, 50, 0.5f, 0.5f}});
    }
    SDL_Delay(15);
    pads->Update();
    EXPECT_TRUE(rumbles.empty());
    for (const LogLine& line : log.lines())
        EXPECT_EQ(line.level, LogLevel::Debug) << line.text;
}

}  // namespace
}  // namespace engine::platform
