// The screens' texts and buttons read on real pixels: the game-over panel in defeat and victory
// (who the player went out on, its place), the notice line over the arena, the first launch's
// hint, and the rounded buttons with their pressed state. One picture per test: a process that
// opens several GL windows in turn trips the leak checker's thread scan at exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "contestants/character.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/text.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
#include "screen_fixture.h"
#include "screen_measure.h"
#include "ui/palette.h"
#include "ui/ui_manager.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vector2;
using testing_support::At;
using testing_support::Box;
using testing_support::Contrast;
using testing_support::Luminance;
using testing_support::ScreenBox;

float Distance(const Color& a, const Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// What a text drew: the pixels of its own colour inside its box, their bounds on the screen,
// and the brightest and darkest pixels of the box away from them.
struct TextInk {
    int count = 0;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    float letters = 0.0f;  // the letters' luminance (their mean)
    float brightestAround = 0.0f, darkestAround = 1.0f;
    int around = 0;
    float height() const { return count ? y1 - y0 + 1.0f : 0.0f; }
};
TextInk InkOf(const engine::Texture& image, const engine::Text& text) {
    const Box b = ScreenBox(text);
    const int x0 = std::max(0, static_cast<int>(b.x0)), y0 = std::max(0, static_cast<int>(b.y0));
    const int x1 = std::min(image.width() - 1, static_cast<int>(b.x1));
    const int y1 = std::min(image.height() - 1, static_cast<int>(b.y1));
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    TextInk ink;
    if (w <= 0 || h <= 0)
        return ink;
    // Touched: any pixel at least half the letters' colour, their blended edges included.
    std::vector<bool> touched(static_cast<size_t>(w * h), false);
    double sum = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color c = At(image, {float(x0 + x), float(y0 + y)});
            touched[static_cast<size_t>(y * w + x)] = Distance(c, text.color()) < 0.5f;
            if (Distance(c, text.color()) > 0.12f)
                continue;
            ++ink.count;
            sum += Luminance(c);
            ink.x0 = std::min(ink.x0, float(x0 + x));
            ink.x1 = std::max(ink.x1, float(x0 + x));
            ink.y0 = std::min(ink.y0, float(y0 + y));
            ink.y1 = std::max(ink.y1, float(y0 + y));
        }
    ink.letters = ink.count ? static_cast<float>(sum / ink.count) : 0.0f;
    // Around: more than 3 pixels from any touched pixel, inside the letters' own rows widened
    // by a few pixels. A background too close to the letters' colour leaves too few of them.
    constexpr int kClear = 3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float sy = float(y0 + y), sx = float(x0 + x);
            if (!ink.count || sy < ink.y0 - 6 || sy > ink.y1 + 6 || sx < ink.x0 - 12 ||
                sx > ink.x1 + 12)
                continue;
            bool near = false;
            for (int dy = -kClear; dy <= kClear && !near; ++dy)
                for (int dx = -kClear; dx <= kClear && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < w && ny < h &&
                           touched[static_cast<size_t>(ny * w + nx)];
                }
            if (near)
                continue;
            const float l = Luminance(At(image, {sx, sy}));
            ++ink.around;
            ink.brightestAround = std::max(ink.brightestAround, l);
            ink.darkestAround = std::min(ink.darkestAround, l);
        }
    return ink;
}

enum class Screen { Defeat, Victory, Pressed, Notice, Home };
struct Shot {
    const char* name;
    Screen screen;
    int width, height;
};

void PrintTo(const Shot& shot, std::ostream* os) {
    *os << shot.name;
}

// The screen at the shot's size; in play (by the autopilot) but for the home screen.
class ScreenPicturesTest : public testing_support::ScreenFixture,
                           public ::testing::WithParamInterface<Shot> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Open({GetParam().width, GetParam().height}, 21, GetParam().screen != Screen::Home);
    }
    const ui::UIManager::EditorReferences& refs() { return uim().references; }
    contestants::Character& Rival() {
        for (contestants::Character* c : spawner().Characters())
            if (c->IsIA() && !c->Died())
                return *c;
        throw std::runtime_error("no rival alive");
    }
    void ToGameOver(bool victory) {
        ASSERT_EQ(gm().State(), match::GameManager::STATES::GAME);
        if (victory) {
            for (contestants::Character* c : spawner().Characters())
                if (c->IsIA() && !c->Died())
                    c->Die();
        } else {
            gm().Player()->Die(&Rival());
        }
        const auto& k = match::GameManager::Constants();
        StepSeconds(std::max(k.GameOverDisplayDelay, k.GameOverSuccessDisplayDelay) + 0.1f);
        ASSERT_TRUE(refs().GameOver->activeInHierarchy());
        // Until the button turns pressable it is drawn greyed out.
        StepSeconds(0.85f);
        ASSERT_TRUE(refs().GameOverButton->interactable());
    }
    // A text drawn whole inside the screen, its letters at least `minHeight` pixels high on a
    // 960-pixel-high screen, and at least 4.5:1 against the brightest pixel around them.
    void ExpectReadable(const engine::Texture& image, const engine::Text& text, float minHeight) {
        SCOPED_TRACE(text.text());
        ASSERT_FALSE(text.text().empty());
        const TextInk ink = InkOf(image, text);
        ASSERT_GT(ink.count, 0);
        EXPECT_GE(ink.height(), minHeight * Scale());
        EXPECT_GT(ink.x0, 0.0f);
        EXPECT_GT(ink.y0, 0.0f);
        EXPECT_LT(ink.x1, image.width() - 1.0f);
        EXPECT_LT(ink.y1, image.height() - 1.0f);
        EXPECT_GE(ink.around, 50);
        EXPECT_GE(Contrast(ink.letters, ink.brightestAround), 4.5f);
    }
    // A rounded button: its face's colour in the middle of its left end, something else in its
    // corner, blended pixels across the corner's curve, and its label readable on the face.
    void ExpectRoundedButton(const engine::Texture& image, const engine::Image& face,
                             const engine::Text& label, const Color& faceColor) {
        const Box b = ScreenBox(face);
        const float midY = (b.y0 + b.y1) / 2.0f;
        const Color inside = At(image, {b.x0 + (b.x1 - b.x0) * 0.08f, midY});
        EXPECT_LT(Distance(inside, faceColor), 0.06f);
        const Color corner = At(image, {b.x0 + 1.0f, b.y1 - 2.0f});
        EXPECT_GT(Distance(corner, faceColor), 0.3f);
        // Across the corner's curve, pixels between the two colours: a smoothed edge.
        int blended = 0;
        const float reach = (b.y1 - b.y0) * 0.3f;
        for (float y = b.y1 - reach; y < b.y1 - 1.0f; y += 1.0f)
            for (float x = b.x0 + 1.0f; x < b.x0 + reach; x += 1.0f) {
                const Color c = At(image, {x, y});
                blended += Distance(c, corner) > 0.05f && Distance(c, inside) > 0.05f;
            }
        EXPECT_GE(blended, 3);
        const TextInk ink = InkOf(image, label);
        ASSERT_GT(ink.count, 0) << label.text();
        EXPECT_GE(ink.height(), 14.0f * Scale());
        EXPECT_GE(Contrast(ink.letters, Luminance(inside)), 4.5f);
    }
};

engine::Text& LabelOf(const engine::Button& button) {
    return *button.transform().children().front()->gameObject().GetComponent<engine::Text>();
}

TEST_P(ScreenPicturesTest, TextsAndButtonsReadOnTheScreen) {
    const Screen screen = GetParam().screen;
    std::string killer;
    if (screen == Screen::Defeat || screen == Screen::Pressed) {
        killer = Rival().Pseudo();
        ToGameOver(false);
    } else if (screen == Screen::Victory) {
        ToGameOver(true);
    } else if (screen == Screen::Notice) {
        // The longest notice: a rival out on another rival's hair, both with long names.
        std::vector<contestants::Character*> rivals;
        for (contestants::Character* c : spawner().Characters())
            if (c->IsIA() && !c->Died())
                rivals.push_back(c);
        ASSERT_GE(rivals.size(), 2u);
        rivals[0]->Die(rivals[1]);
        ASSERT_EQ(refs().NoticeText->text(),
                  rivals[0]->Pseudo() + " is out on " + rivals[1]->Pseudo() + "'s hair");
        // The same line with two of the longest names the bots wear.
        ui::UIManager::Instance()->ShowNotice("Kathtroushous is out on Gournystdrour's hair");
    }
    engine::Button& restart = *refs().GameOverButton;
    if (screen == Screen::Pressed) {
        engine::PointerEventData press;
        restart.OnPointerDown(press);
    }
    const auto image = Picture("ta_screens.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    const auto& r = refs();
    switch (screen) {
        case Screen::Defeat:
        case Screen::Victory: {
            const bool won = screen == Screen::Victory;
            EXPECT_EQ(r.GameOverText->text(), won ? "VICTORY!" : "GAMEOVER");
            EXPECT_EQ(r.GameOverCauseText->text(),
                      won ? std::string("Last one standing") : "Out on " + killer + "'s hair");
            EXPECT_EQ(r.GameOverPositionText->text().rfind(won ? "1st place" : "4th place", 0), 0u)
                << r.GameOverPositionText->text();
            for (const engine::Text* t : {r.GameOverText, r.GameOverScoreText, r.GameOverBestText,
                                          r.GameOverPositionText, r.GameOverCauseText})
                ExpectReadable(*image, *t, 14.0f);
            ExpectRoundedButton(*image, *restart.GetComponent<engine::Image>(), LabelOf(restart),
                                ui::palette::kAccent);
            break;
        }
        case Screen::Pressed:
            // The face a quarter darker while held, still a readable button.
            ExpectRoundedButton(*image, *restart.GetComponent<engine::Image>(), LabelOf(restart),
                                ui::palette::kAccent * restart.colors().pressedColor);
            break;
        case Screen::Notice: {
            // Straight over the arena: white letters on their own dark outline, which is what lies
            // behind them.
            const TextInk ink = InkOf(*image, *r.NoticeText);
            ASSERT_GT(ink.count, 0);
            // All of it drawn: too long for one line on a phone, it takes two, one and a half
            // font heights of ink at least (a line cut off leaves one row of letters).
            EXPECT_GE(ink.height(),
                      1.5f * 0.5f * static_cast<float>(r.NoticeText->fontSize()) * Scale());
            EXPECT_GT(ink.x0, 0.0f);
            EXPECT_LT(ink.x1, image->width() - 1.0f);
            EXPECT_GE(Contrast(ink.letters, ink.darkestAround), 4.5f);
            // Under each inked column, within the outline's width, a pixel dark enough for 4.5:1.
            int dark = 0, columns = 0;
            const float edge = 4.0f * Scale() / 2.0f + 2.0f;
            for (float x = ink.x0; x <= ink.x1; x += 1.0f) {
                float lowest = -1.0f;
                for (float y = ink.y0; y <= ink.y1 && lowest < 0.0f; y += 1.0f)
                    if (Distance(At(*image, {x, y}), r.NoticeText->color()) <= 0.12f)
                        lowest = y;
                if (lowest < 0.0f)
                    continue;
                ++columns;
                float darkest = 1.0f;
                for (float d = 1.0f; d <= edge; d += 1.0f)
                    darkest = std::min(darkest, Luminance(At(*image, {x, lowest - d})));
                dark += Contrast(ink.letters, darkest) >= 4.5f;
            }
            EXPECT_GT(columns, 0);
            EXPECT_GE(dark * 10, columns * 8);
            break;
        }
        case Screen::Home: {
            ASSERT_TRUE(r.Hint->activeInHierarchy());
            const engine::Text& hint =
                *r.Hint->transform().children().front()->gameObject().GetComponent<engine::Text>();
            ExpectReadable(*image, hint, 14.0f);
            engine::GameObject* choice = scene().Find("HUD/Home/Difficulty");
            ASSERT_NE(choice, nullptr);
            ExpectRoundedButton(*image, *choice->GetComponent<engine::Image>(),
                                LabelOf(*choice->GetComponent<engine::Button>()),
                                ui::palette::kSecondary);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenPicturesTest,
                         ::testing::Values(Shot{"Defeat540x960", Screen::Defeat, 540, 960},
                                           Shot{"Defeat1080x1920", Screen::Defeat, 1080, 1920},
                                           Shot{"Victory540x960", Screen::Victory, 540, 960},
                                           Shot{"Pressed540x960", Screen::Pressed, 540, 960},
                                           Shot{"Notice540x960", Screen::Notice, 540, 960},
                                           Shot{"Notice1080x1920", Screen::Notice, 1080, 1920},
                                           Shot{"Home540x960", Screen::Home, 540, 960},
                                           Shot{"Home360x640", Screen::Home, 360, 640}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace scenes
