// The pause and settings panels on real pixels, at phone and desktop sizes: every control whole
// on the screen, big enough for a thumb on a phone, its label tall enough and in at least 4.5:1
// contrast with the face behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contestants/player_controller.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "match/game_manager.h"
#include "offscreen_shot.h"
#include "scenes/game_setup.h"
#include "ui/pause_menu.h"
#include "ui/settings_panel.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using testing_support::At;
using testing_support::Shoot;

float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(const Color& c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}
float Contrast(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

struct Box {
    float x0, y0, x1, y1;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};
Box ScreenBox(engine::GameObject& go) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vector3& p : engine::RectTransformOf(go).GetWorldCorners()) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// A label over its face, read off the picture: the face is the most common luminance inside the
// box (in steps of 1/64), the ink the pixels far from it; the contrast is that of the face with
// the ink pixel farthest from it, the height the rows the ink spans.
struct Reading {
    float contrast = 1.0f;
    int inkRows = 0;
    int inkPixels = 0;
};
Reading Read(const engine::Texture& image, const Box& b) {
    std::vector<float> lum;
    std::map<int, int> histogram;
    const int x0 = static_cast<int>(std::ceil(b.x0)), x1 = static_cast<int>(b.x1) - 1;
    const int y0 = static_cast<int>(std::ceil(b.y0)), y1 = static_cast<int>(b.y1) - 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float l = Luminance(At(image, {float(x), float(y)}));
            ++histogram[static_cast<int>(l * 64.0f)];
        }
    const int faceBin =
        std::max_element(histogram.begin(), histogram.end(), [](const auto& a, const auto& c) {
            return a.second < c.second;
        })->first;
    const float face = (static_cast<float>(faceBin) + 0.5f) / 64.0f;
    Reading r;
    int top = -1, bottom = -1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float l = Luminance(At(image, {float(x), float(y)}));
            const float c = Contrast(l, face);
            r.contrast = std::max(r.contrast, c);
            if (c < 3.0f)
                continue;  // the face, or an anti-aliased edge
            ++r.inkPixels;
            bottom = bottom < 0 ? y : std::min(bottom, y);
            top = std::max(top, y);
        }
    r.inkRows = top < 0 ? 0 : top - bottom + 1;
    return r;
}

class PanelPicturesTest : public ::testing::TestWithParam<engine::platform::WindowSize> {
protected:
    void SetUp() override {
        engine::SettingsStore::Instance().DeleteAll();
        engine::Input::Reset();
        engine::Screen::Reset();
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        _engine = std::make_unique<engine::Engine>();
        engine::Random::InitState(5);
        SetUpGame(*_engine);
        _engine->scenes().LoadSceneNow("main");
        Step(10);
    }
    void TearDown() override {
        contestants::PlayerController::autopilot = false;
        _engine.reset();
        engine::SettingsStore::Instance().DeleteAll();
        engine::Input::Reset();
        engine::Screen::Reset();
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i)
            _engine->Frame(1.0f / 30.0f);
    }
    std::shared_ptr<engine::Texture> Picture(const char* file) {
        engine::platform::WindowOptions window;
        window.width = GetParam().width;
        window.height = GetParam().height;
        window.highDpi = false;
        return Shoot(*_engine, 2, file, window);
    }
    bool Portrait() const { return GetParam().height > GetParam().width; }
    // Into play, as the autopilot starts it.
    void PlayOn() {
        contestants::PlayerController::autopilot = true;
        for (int i = 0;
             i < 200 && match::GameManager::Instance()->State() != match::GameManager::STATES::GAME;
             ++i)
            Step(1);
        Step(5);
    }

    // Every button of `panel` and every text line on it, measured on `image`.
    void CheckControls(const engine::Texture& image, engine::GameObject& panel) {
        const float W = static_cast<float>(image.width()), H = static_cast<float>(image.height());
        // A thumb's target: 48 of the 360 units a phone is wide (about 7 mm).
        const float thumb = 48.0f / 360.0f * std::min(W, H);
        const auto buttons = panel.GetComponentsInChildren<engine::Button>();
        ASSERT_GE(buttons.size(), 4u);
        for (engine::Button* button : buttons) {
            const Box b = ScreenBox(button->gameObject());
            const engine::Text* label = button->gameObject().GetComponentInChildren<engine::Text>();
            const std::string name = label ? label->text() : button->gameObject().name();
            SCOPED_TRACE(name);
            EXPECT_GE(b.x0, 0.0f);
            EXPECT_GE(b.y0, 0.0f);
            EXPECT_LE(b.x1, W);
            EXPECT_LE(b.y1, H);
            // Phones are held upright; a landscape window is a desktop's, with a mouse.
            if (Portrait()) {
                EXPECT_GE(std::min(b.width(), b.height()), thumb * 0.98f);
            }
            if (!label || label->text().empty())
                continue;
            const Reading r = Read(image, b);
            EXPECT_GE(r.contrast, 4.5f);
            EXPECT_GT(r.inkPixels, 10);
            if (label->text().size() > 2) {  // words, not a lone sign
                EXPECT_GE(r.inkRows, static_cast<int>(0.016f * H));
            }
        }
    }

    std::unique_ptr<engine::Engine> _engine;
};

TEST_P(PanelPicturesTest, TheSettingsPanelIsWholeTouchableAndReadable) {
    ui::SettingsPanel* settings = ui::PauseMenu::Instance()->references.Settings;
    settings->Open();
    Step(1);
    const auto image = Picture("settings.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    CheckControls(*image, *settings->references.Panel);
    // The volume levels between their buttons read against the panel too.
    for (engine::Text* level :
         {settings->references.SfxVolumeLabel, settings->references.MusicVolumeLabel}) {
        SCOPED_TRACE(level->text());
        const Reading r = Read(*image, ScreenBox(level->gameObject()));
        EXPECT_GE(r.contrast, 4.5f);
        EXPECT_GE(r.inkRows, static_cast<int>(0.016f * image->height()));
    }
}

TEST_P(PanelPicturesTest, TheHudsPauseButtonIsWholeTouchableAndReadable) {
    PlayOn();
    const auto image = Picture("hud.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    engine::GameObject& button = *ui::PauseMenu::Instance()->references.PauseButton;
    ASSERT_TRUE(button.activeInHierarchy());
    const Box b = ScreenBox(button);
    EXPECT_GE(b.x0, 0.0f);
    EXPECT_LE(b.x1, static_cast<float>(image->width()));
    EXPECT_LE(b.y1, static_cast<float>(image->height()));
    if (Portrait()) {
        EXPECT_GE(std::min(b.width(), b.height()),
                  0.98f * 48.0f / 360.0f * static_cast<float>(image->width()));
    }
    EXPECT_GE(Read(*image, b).contrast, 4.5f);
}

TEST_P(PanelPicturesTest, ThePausePanelIsWholeTouchableAndReadable) {
    PlayOn();
    ASSERT_TRUE(ui::PauseMenu::Instance()->Pause());
    const auto image = Picture("paused.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    CheckControls(*image, *ui::PauseMenu::Instance()->references.Panel);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PanelPicturesTest,
                         ::testing::Values(engine::platform::WindowSize{360, 640},
                                           engine::platform::WindowSize{540, 960},
                                           engine::platform::WindowSize{1080, 1920},
                                           engine::platform::WindowSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<engine::platform::WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace scenes
