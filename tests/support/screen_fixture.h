// The real match on a screen of a chosen size, pictured offscreen at that size: the base of the
// tests that read what the player sees off real pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "contestants/player_controller.h"
#include "engine/data/settings_store.h"
#include "engine/input/screen.h"
#include "engine/platform/window_options.h"
#include "engine/render/texture.h"
#include "game_fixture.h"
#include "match/game_manager.h"
#include "offscreen_shot.h"

// A size as failures print it: 540x960.
namespace engine::platform {
inline void PrintTo(const WindowSize& size, std::ostream* os) {
    *os << size.width << "x" << size.height;
}
}  // namespace engine::platform

namespace testing_support {

class ScreenFixture : public GameFixture {
protected:
    // The engine waits for Open, which knows the screen.
    void SetUp() override { engine::SettingsStore::Instance().DeleteAll(); }
    void TearDown() override {
        contestants::PlayerController::autopilot = false;
        GameFixture::TearDown();
    }

    // A fresh match on a `size` screen. With `autopilot` the player's controller is the
    // autopilot from the first frame, and the match is stepped into play.
    void Open(engine::platform::WindowSize size, uint32_t seed, bool autopilot = false) {
        _size = size;
        engine::Screen::Reset();
        engine::Screen::SetSize(size.width, size.height);
        contestants::PlayerController::autopilot = autopilot;
        Start(seed);
        if (autopilot)
            AutopilotIntoPlay();
    }
    // The autopilot taps and the camera swings, until play (or 200 frames).
    void AutopilotIntoPlay() {
        contestants::PlayerController::autopilot = true;
        for (int i = 0; i < 200 && gm().State() != match::GameManager::STATES::GAME; ++i)
            StepFrames(1);
    }

    // The last of `frames` frames drawn offscreen at the screen's size, one pixel a point; null
    // without a GL context.
    std::shared_ptr<engine::Texture> Picture(const char* file, int frames = 2) {
        engine::platform::WindowOptions window;
        window.width = _size.width;
        window.height = _size.height;
        window.highDpi = false;
        return Shoot(eng(), frames, file, window);
    }

    // Pixels for one pixel of a 960-pixel-high screen: what the layout scales by.
    float Scale() const { return static_cast<float>(_size.height) / 960.0f; }
    // Phones are held upright; a landscape window is a desktop's, with a mouse.
    bool Portrait() const { return _size.height > _size.width; }

    engine::platform::WindowSize _size{engine::Screen::kDefaultWidth,
                                       engine::Screen::kDefaultHeight};
};

// A ScreenFixture run once for each screen size it is instantiated with.
class ScreenSizeFixture : public ScreenFixture,
                          public ::testing::WithParamInterface<engine::platform::WindowSize> {};

// The sizes every screen is read at: a small, a common and a large phone, and a desktop window.
inline constexpr engine::platform::WindowSize kScreenSizes[] = {
    {360, 640}, {540, 960}, {1080, 1920}, {1920, 1080}};
// The two sizes the phone plays at, for the checks that cost a match each.
inline constexpr engine::platform::WindowSize kPhoneSizes[] = {{540, 960}, {1080, 1920}};

// "540x960": a size's test name.
inline std::string SizeName(const ::testing::TestParamInfo<engine::platform::WindowSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

}  // namespace testing_support
