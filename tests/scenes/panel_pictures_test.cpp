// The pause and settings panels on real pixels, at phone and desktop sizes: every control whole
// on the screen, big enough for a thumb on a phone, its label tall enough and in at least 4.5:1
// contrast with the face behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "screen_fixture.h"
#include "screen_measure.h"
#include "ui/pause_menu.h"
#include "ui/settings_panel.h"

namespace scenes {
namespace {

using testing_support::At;
using testing_support::Box;
using testing_support::Contrast;
using testing_support::ExpectOnScreen;
using testing_support::Luminance;
using testing_support::ScreenBox;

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

class PanelPicturesTest : public testing_support::ScreenSizeFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Open(GetParam(), 5);
        StepFrames(10);
    }
    // Into play, as the autopilot starts it.
    void PlayOn() {
        AutopilotIntoPlay();
        StepFrames(5);
    }

    // Big enough for a thumb on a phone: 48 of the 360 units a phone is wide (about 7 mm).
    void ExpectThumbSized(const Box& b) {
        if (Portrait()) {
            EXPECT_GE(std::min(b.width(), b.height()),
                      0.98f * 48.0f / 360.0f * static_cast<float>(_size.width));
        }
    }

    // Every button of `panel` and every text line on it, measured on `image`.
    void CheckControls(const engine::Texture& image, engine::GameObject& panel) {
        const float H = static_cast<float>(image.height());
        const auto buttons = panel.GetComponentsInChildren<engine::Button>();
        ASSERT_GE(buttons.size(), 4u);
        for (engine::Button* button : buttons) {
            const Box b = ScreenBox(button->gameObject());
            const engine::Text* label = button->gameObject().GetComponentInChildren<engine::Text>();
            const std::string name = label ? label->text() : button->gameObject().name();
            SCOPED_TRACE(name);
            ExpectOnScreen(b, image);
            ExpectThumbSized(b);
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
};

TEST_P(PanelPicturesTest, TheSettingsPanelIsWholeTouchableAndReadable) {
    ui::SettingsPanel* settings = ui::PauseMenu::Instance()->references.Settings;
    settings->Open();
    StepFrames(1);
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
    ExpectOnScreen(b, *image);
    ExpectThumbSized(b);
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
                         ::testing::ValuesIn(testing_support::kScreenSizes),
                         testing_support::SizeName);

}  // namespace
}  // namespace scenes
