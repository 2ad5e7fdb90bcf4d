// The screen read on real pixels: tags tall enough and outlined, HUD texts in contrast with what
// is behind them, edge arrows whole on the screen with their counts upright, at phone and
// desktop sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contestants/bot_controller.h"
#include "contestants/character.h"
#include "contestants/player_controller.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/texture_patterns.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "items/collectable.h"
#include "items/scissors.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
#include "screen_fixture.h"
#include "screen_measure.h"
#include "ui/pause_menu.h"
#include "ui/ui_arrowhead.h"
#include "ui/ui_manager.h"
#include "ui/ui_real_time_ranking.h"
#include "ui/ui_real_time_ranking_element.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using testing_support::At;
using testing_support::Box;
using testing_support::Contrast;
using testing_support::ExpectOnScreen;
using testing_support::Luminance;
using testing_support::Overlaps;
using testing_support::ScreenBox;

// White letters, their anti-aliased edges included; neither the floor, nor a look, nor the dark
// outline passes.
bool IsWhite(const Color& c) {
    return std::min({c.r, c.g, c.b}) > 0.7f;
}

// The white ink of a box as a mask (rows from the bottom), and its height in rows.
struct Ink {
    int w = 0, h = 0;
    std::vector<bool> on;
    int top = -1, bottom = -1, left = -1, right = -1;
    bool At(int x, int y) const { return on[static_cast<size_t>(y * w + x)]; }
    int height() const { return top < 0 ? 0 : top - bottom + 1; }
};
Ink InkOf(const engine::Texture& image, Box b) {
    Ink ink;
    const int x0 = std::max(0, static_cast<int>(b.x0)), y0 = std::max(0, static_cast<int>(b.y0));
    const int x1 = std::min(image.width() - 1, static_cast<int>(b.x1));
    const int y1 = std::min(image.height() - 1, static_cast<int>(b.y1));
    ink.w = std::max(0, x1 - x0 + 1);
    ink.h = std::max(0, y1 - y0 + 1);
    ink.on.assign(static_cast<size_t>(ink.w * ink.h), false);
    for (int y = 0; y < ink.h; ++y)
        for (int x = 0; x < ink.w; ++x) {
            if (!IsWhite(At(image, {float(x0 + x), float(y0 + y)})))
                continue;
            ink.on[static_cast<size_t>(y * ink.w + x)] = true;
            if (ink.bottom < 0)
                ink.bottom = y;
            ink.top = y;
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    return ink;
}

// How far apart two inks are in shape: each ink box cut into a 4 x 4 grid, the share of each
// cell that is inked, summed absolute differences (0 for the same picture). `flip` turns b a half
// turn first. Coarse enough that a pixel's shift of small letters hardly counts; a half turn does.
float Distance(const Ink& a, const Ink& b, bool flip) {
    constexpr int kCells = 4;
    auto grid = [](const Ink& ink, bool turn) {
        std::vector<float> cells(kCells * kCells, 0.0f), area(kCells * kCells, 0.0f);
        const int w = ink.right - ink.left + 1, h = ink.top - ink.bottom + 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int gx = x * kCells / w, gy = y * kCells / h;
                const size_t cell = static_cast<size_t>(
                    turn ? (kCells - 1 - gy) * kCells + (kCells - 1 - gx) : gy * kCells + gx);
                area[cell] += 1.0f;
                cells[cell] += ink.At(ink.left + x, ink.bottom + y) ? 1.0f : 0.0f;
            }
        for (size_t k = 0; k < cells.size(); ++k)
            cells[k] = area[k] > 0.0f ? cells[k] / area[k] : 0.0f;
        return cells;
    };
    if (a.height() == 0 || b.height() == 0)
        return 1e9f;
    const std::vector<float> ga = grid(a, false), gb = grid(b, flip);
    float d = 0.0f;
    for (size_t k = 0; k < ga.size(); ++k)
        d += std::abs(ga[k] - gb[k]);
    return d;
}

// In play at the screen's size, driven by the autopilot.
class ReadableScreenTest : public testing_support::ScreenSizeFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Open(GetParam(), 21, true);
    }

    const std::vector<contestants::Character*>& field() { return spawner().Characters(); }
    // Puts a character `distance` units from the player along a camera direction on the floor.
    void Place(contestants::Character& c, Vector3 direction, float distance) {
        direction.y = 0.0f;
        const Vector3 p =
            gm().Player()->transform().position() + glm::normalize(direction) * distance;
        c.transform().SetPosition(p);
        if (auto* body = c.GetComponent<engine::Rigidbody>())
            body->SetPosition(p);
    }
    // The player held still in the middle of the arena, its drivers off.
    void HoldThePlayerInTheMiddle() {
        contestants::Character& player = *gm().Player();
        if (auto* driver = player.GetComponent<contestants::PlayerController>())
            driver->SetEnabled(false);
        if (auto* driver = player.GetComponent<contestants::BotController>())
            driver->SetEnabled(false);
        player.transform().SetPosition(Vector3(0.0f));
        auto& body = *player.GetComponent<engine::Rigidbody>();
        body.SetPosition(Vector3(0.0f));
        body.SetVelocity(Vector3(0.0f));
    }
    // The rivals whose tag shows as an arrow at the screen's edge.
    std::vector<contestants::Character*> RivalsAtTheEdge() {
        std::vector<contestants::Character*> out;
        for (contestants::Character* c : field())
            if (c->IsIA() && EdgeTag(*c).references.OutsideScreenObject->activeInHierarchy())
                out.push_back(c);
        return out;
    }
    static const ui::UIArrowhead& EdgeTag(const contestants::Character& c) {
        return dynamic_cast<const ui::UIArrowhead&>(*c.Arrowhead());
    }
    // An edge arrow's pieces: the count's pill and the arrow's tip.
    static std::array<const engine::Component*, 2> PartsOf(const ui::UIArrowhead& tag) {
        return {tag.references.OutsideCountBackground, tag.references.OutsideArrowImage};
    }
};

TEST_P(ReadableScreenTest, TagsAreTallOutlinedAndAboveTheHead) {
    ASSERT_EQ(gm().State(), match::GameManager::STATES::GAME);
    contestants::Character& player = *gm().Player();
    const auto image = Picture("ta_tags.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    auto& tag = dynamic_cast<ui::UIArrowhead&>(*player.Arrowhead());
    ASSERT_TRUE(tag.references.InsideScreenObject->activeSelf());

    // The name's and the count's white ink are at least 14 pixels high on a 960-pixel-high
    // screen, and grow with it; the count's digits have no descenders, so they measure the
    // letters' own height.
    const float floor = 14.0f * Scale();
    const Ink name = InkOf(*image, ScreenBox(*tag.references.InsideNameText));
    const Ink count = InkOf(*image, ScreenBox(*tag.references.InsideCountBackground));
    EXPECT_GE(name.height(), floor);
    EXPECT_GE(count.height(), floor);

    // A dark edge round the white letters: within the outline's width below the count's lowest
    // row of ink.
    const Box countBox = ScreenBox(*tag.references.InsideCountBackground);
    const float edge = 4.0f * tag.references.InsideScreenObject->transform().localScale().x + 2.0f;
    int dark = 0, tested = 0;
    for (int x = count.left; count.height() > 0 && x <= count.right; ++x) {
        if (!count.At(x, count.bottom))
            continue;
        ++tested;
        bool found = false;
        for (float d = 1.0f; d <= edge; d += 1.0f)
            found |= Luminance(At(*image, {std::floor(countBox.x0) + x,
                                           std::floor(countBox.y0) + count.bottom - d})) < 0.15f;
        dark += found;
    }
    EXPECT_GT(tested, 0);
    EXPECT_GE(dark * 2, tested);

    // The whole marker sits above the head: its badge's bottom is over the top of the body.
    const engine::Camera& cam = *engine::Camera::main();
    const float headTop =
        cam.WorldToScreenPoint(player.transform().position() + Vector3(0.0f, 2.6f, 0.0f)).y;
    EXPECT_GT(ScreenBox(*tag.references.InsideCountBackground).y0, headTop);
}

TEST_P(ReadableScreenTest, HudTextsStandOutFromWhatIsBehindThem) {
    const auto image = Picture("ta_hud.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    ui::UIRealTimeRanking& ranking = *ui::UIManager::Instance()->references.Ranking;
    std::vector<ui::UIRealTimeRankingElement*> rows = ranking.rankingElements;
    rows.push_back(ranking.localPlayerElement);
    int measured = 0;
    for (ui::UIRealTimeRankingElement* row : rows) {
        if (!row->gameObject().activeInHierarchy() || row->scoreText->text().empty())
            continue;
        const Box text = ScreenBox(*row->scoreText);
        const Box plate = ScreenBox(*row->backgroundImage);
        const Ink ink = InkOf(*image, text);
        ASSERT_GT(ink.height(), 0) << row->scoreText->text();
        // The letters' colour: the brightest ink; the plate's: the brightest of a column past
        // the end of the text and a line between the rows of letters and the plate's edge.
        float letters = 0.0f, behind = 0.0f;
        for (int y = ink.bottom; y <= ink.top; ++y)
            for (int x = ink.left; x <= ink.right; ++x)
                if (ink.At(x, y))
                    letters = std::max(letters, Luminance(At(*image, {text.x0 + x, text.y0 + y})));
        const float clearX = std::min(plate.x1 - 4.0f, text.x0 + ink.right + 12.0f);
        for (float y = plate.y0 + 2.0f; y < plate.y1 - 2.0f; y += 1.0f)
            behind = std::max(behind, Luminance(At(*image, {clearX, y})));
        for (float x = plate.x0 + 2.0f; x < plate.x1 - 2.0f; x += 1.0f)
            behind = std::max(behind, Luminance(At(*image, {x, plate.y0 + 2.0f})));
        EXPECT_GE(Contrast(letters, behind), 4.5f) << row->scoreText->text();
        ++measured;
    }
    EXPECT_GE(measured, 2);
}

TEST_P(ReadableScreenTest, EdgeArrowsAreWholeOnScreenWithTheirCountsUpright) {
    ASSERT_EQ(gm().State(), match::GameManager::STATES::GAME);
    // Rivals far to the left, far to the right and far ahead, each tag showing 17, and the
    // player's own (upright) marker showing 17 to compare against.
    const engine::Transform& camT = engine::Camera::main()->transform();
    const Vector3 ways[] = {-camT.right(), camT.right(), camT.forward()};
    size_t k = 0;
    for (contestants::Character* c : field()) {
        c->Arrowhead()->SetMinionCount(17);
        if (c->IsIA() && !c->Died() && k < std::size(ways))
            Place(*c, ways[k++], 150.0f);
    }
    ASSERT_EQ(k, std::size(ways));
    const auto image = Picture("ta_arrows.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";

    auto& own = dynamic_cast<ui::UIArrowhead&>(*gm().Player()->Arrowhead());
    ASSERT_TRUE(own.references.InsideScreenObject->activeSelf());
    const Ink upright = InkOf(*image, ScreenBox(*own.references.InsideCountBackground));
    ASSERT_GT(upright.height(), 0);

    const std::vector<contestants::Character*> edge = RivalsAtTheEdge();
    for (contestants::Character* c : edge) {
        const ui::UIArrowhead& tag = EdgeTag(*c);
        SCOPED_TRACE(c->Pseudo());
        // Every piece of the pill, the arrow's tip included, is inside the screen.
        for (const engine::Component* part : PartsOf(tag))
            ExpectOnScreen(ScreenBox(*part), *image, 0.5f);
        // On the pixels: the badge's look colour at both of its ends; the arrow stands clear of
        // the badge.
        const Box badge = ScreenBox(*tag.references.OutsideCountBackground);
        const float midY = (badge.y0 + badge.y1) / 2.0f;
        const float inset = (badge.y1 - badge.y0) / 2.0f;
        const Color look = c->Color();
        for (const float x : {badge.x0 + inset, badge.x1 - inset}) {
            const Color px = At(*image, {x, midY + (badge.y1 - badge.y0) * 0.3f});
            EXPECT_NEAR(px.r, look.r, 0.2f);
            EXPECT_NEAR(px.g, look.g, 0.2f);
            EXPECT_NEAR(px.b, look.b, 0.2f);
        }
        const Box arrow = ScreenBox(*tag.references.OutsideArrowImage);
        const Vector2 arrowMid{(arrow.x0 + arrow.x1) / 2, (arrow.y0 + arrow.y1) / 2};
        const Vector2 badgeMid{(badge.x0 + badge.x1) / 2, midY};
        // Along the arrow's way, its centre lies past the badge's reach.
        const Vector2 way = arrowMid - badgeMid;
        const float reach = std::abs(way.x) > 1e-3f || std::abs(way.y) > 1e-3f
                                ? std::abs((badge.x1 - badge.x0) / 2 * way.x / glm::length(way)) +
                                      std::abs((badge.y1 - badge.y0) / 2 * way.y / glm::length(way))
                                : 0.0f;
        EXPECT_GT(glm::length(way), reach) << "arrow under its badge";
        // The count reads as the upright marker's does, far closer than turned upside down.
        const Ink count = InkOf(*image, badge);
        ASSERT_GT(count.height(), 0);
        const float straight = Distance(upright, count, false);
        const float flipped = Distance(upright, count, true);
        EXPECT_LT(straight + 0.4f, flipped);
    }
    EXPECT_GE(edge.size(), 2u);
}

// Rivals off the lower corners, behind the camera (where the projection comes out mirrored), and
// one off to the left: on the pixels, each edge arrow reads as pointing one way, and that way is
// out of the screen, away from its badge.
TEST_P(ReadableScreenTest, EdgeArrowsPointOutOfTheScreen) {
    ASSERT_EQ(gm().State(), match::GameManager::STATES::GAME);
    HoldThePlayerInTheMiddle();
    StepFrames(10);  // the camera catches up
    const engine::Camera& cam = *engine::Camera::main();
    const engine::Transform& camT = cam.transform();
    const Vector3 ways[] = {-camT.forward() - camT.right() * 0.5f,
                            -camT.forward() + camT.right() * 0.5f,
                            camT.forward() * 0.3f - camT.right()};
    // A colour found nowhere else on the screen, so that the arrow's ink is told from the floor.
    const Color ink(1.0f, 0.0f, 1.0f);
    std::vector<contestants::Character*> placed;
    for (contestants::Character* c : field())
        if (c->IsIA() && !c->Died() && placed.size() < std::size(ways)) {
            c->Arrowhead()->SetMinionCount(17);
            c->Arrowhead()->SetColor(ink);
            Place(*c, ways[placed.size()], 80.0f);
            placed.push_back(c);
        }
    ASSERT_EQ(placed.size(), std::size(ways));
    // The two placed behind are behind the camera.
    for (size_t k = 0; k < 2; ++k)
        EXPECT_LT(glm::dot(placed[k]->transform().position() - camT.position(), camT.forward()),
                  0.0f);
    const auto image = Picture("ta_pointing.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";

    const Vector2 centre(image->width() / 2.0f, image->height() / 2.0f);
    for (contestants::Character* c : placed) {
        const ui::UIArrowhead& tag = EdgeTag(*c);
        SCOPED_TRACE(c->Pseudo());
        ASSERT_TRUE(tag.references.OutsideScreenObject->activeInHierarchy());
        // The arrow's ink: pixels of its colour inside its turned rectangle.
        const auto corners = engine::RectTransformOf(tag.references.OutsideArrowImage->gameObject())
                                 .GetWorldCorners();
        auto inside = [&](Vector2 p) {
            int left = 0;
            for (size_t i = 0; i < 4; ++i) {
                const Vector2 a(corners[i]), b(corners[(i + 1) % 4]);
                const Vector2 e = b - a, d = p - a;
                left += e.x * d.y - e.y * d.x >= 0.0f;
            }
            return left == 0 || left == 4;
        };
        const Box box = ScreenBox(*tag.references.OutsideArrowImage);
        std::vector<Vector2> pixels;
        for (float y = std::floor(box.y0) + 0.5f; y < box.y1; y += 1.0f)
            for (float x = std::floor(box.x0) + 0.5f; x < box.x1; x += 1.0f) {
                const Color px = At(*image, {x, y});
                if (inside({x, y}) && std::abs(px.r - ink.r) < 0.15f &&
                    std::abs(px.g - ink.g) < 0.15f && std::abs(px.b - ink.b) < 0.15f)
                    pixels.push_back({x, y});
            }
        ASSERT_GE(pixels.size(), 20u);
        Vector2 mid(0.0f);
        for (const Vector2& p : pixels)
            mid += p;
        mid /= static_cast<float>(pixels.size());
        // Its tip: the ink farthest from its middle.
        Vector2 tip = mid;
        for (const Vector2& p : pixels)
            if (glm::length(p - mid) > glm::length(tip - mid))
                tip = p;
        const float reach = glm::length(tip - mid);
        ASSERT_GT(reach, 2.0f);
        const Vector2 way = (tip - mid) / reach;
        // It reads as pointing: nothing of it behind its middle reaches nearly as far as its tip
        // (a shape with three like corners reads as pointing along any of them).
        float back = 0.0f;
        for (const Vector2& p : pixels)
            if (glm::dot(p - mid, way) < 0.0f)
                back = std::max(back, glm::length(p - mid));
        EXPECT_LT(back, 0.8f * reach) << "the arrow's tip does not stand out";
        // It points away from its badge, and out of the screen: its tip lies on the badge's
        // outer side.
        const Box badge = ScreenBox(*tag.references.OutsideCountBackground);
        const Vector2 badgeMid{(badge.x0 + badge.x1) / 2, (badge.y0 + badge.y1) / 2};
        const Vector2 out = glm::normalize(badgeMid - centre);
        EXPECT_GT(glm::dot(way, glm::normalize(mid - badgeMid)), 0.85f)
            << "tip at " << tip.x << ", " << tip.y << "; badge at " << badgeMid.x << ", "
            << badgeMid.y;
        EXPECT_GT(glm::dot(way, out), 0.0f) << "the arrow points into the screen";
        EXPECT_GT(glm::dot(tip - badgeMid, out), 0.0f);
    }
}

// Rivals spread across the top of the view: no edge arrow lies under the live ranking or the
// pause button, where it could not be read.
TEST_P(ReadableScreenTest, EdgeArrowsKeepClearOfTheRankingAndThePauseButton) {
    ASSERT_EQ(gm().State(), match::GameManager::STATES::GAME);
    // The player in the middle, so that the rivals can lie far off in any direction.
    HoldThePlayerInTheMiddle();
    StepFrames(10);  // the camera catches up
    const engine::Transform& camT = engine::Camera::main()->transform();
    // Up the screen and a little to each side: towards the two top corners.
    const bool wide = GetParam().width > GetParam().height;
    const float sides[] = {wide ? -1.0f : -0.4f, wide ? 0.6f : 0.25f, wide ? 1.0f : 0.4f};
    size_t k = 0;
    for (contestants::Character* c : field())
        if (c->IsIA() && !c->Died() && k < std::size(sides)) {
            c->Arrowhead()->SetMinionCount(17);
            Place(*c, camT.forward() + camT.right() * sides[k++], 60.0f);
        }
    ASSERT_EQ(k, std::size(sides));
    const auto image = Picture("ta_covers.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    engine::GameObject* pause = ui::PauseMenu::Instance()->references.PauseButton;
    ASSERT_TRUE(pause && pause->activeInHierarchy());
    std::vector<Box> covers = {ScreenBox(*pause)};
    const ui::UIRealTimeRanking& ranking = *ui::UIManager::Instance()->references.Ranking;
    for (const ui::UIRealTimeRankingElement* row : ranking.rankingElements)
        if (row->gameObject().activeInHierarchy())
            covers.push_back(ScreenBox(*row->backgroundImage));
    ASSERT_GE(covers.size(), 2u);
    const std::vector<contestants::Character*> edge = RivalsAtTheEdge();
    for (contestants::Character* c : edge) {
        SCOPED_TRACE(c->Pseudo());
        for (const engine::Component* part : PartsOf(EdgeTag(*c))) {
            const Box b = ScreenBox(*part);
            for (const Box& cover : covers)
                EXPECT_FALSE(Overlaps(b, cover)) << b << " under " << cover;
        }
    }
    EXPECT_EQ(edge.size(), 3u);
}

// The checks that need the match in a given state before the picture, at the two sizes the
// phone plays at. One picture per test: a process that opens several GL windows in turn trips
// the leak checker's thread scan at exit.
class ReadableScreenStateTest : public ReadableScreenTest {
protected:
    // The power bar's lit share on the picture against the drawn frame's remaining share, `after`
    // seconds into the power (0: no power).
    void CheckPowerBar(float after) {
        const float duration = match::GameManager::Constants().ScissorsEffectDuration;
        ASSERT_EQ(gm().State(), match::GameManager::STATES::GAME);
        const ui::UIManager::EditorReferences& r = ui::UIManager::Instance()->references;
        contestants::Character& player = *gm().Player();
        if (after > 0.0f) {
            player.AddScissors();
            while (duration - player.ScissorsRemaining() < after)
                StepFrames(1);
        }
        const auto image = Picture("ta_bar.png");
        if (!image)
            GTEST_SKIP() << "no GL context offscreen";
        // The share of the bar's middle row in the bar's colour (or its warning colour), read as
        // the drawn frame left it.
        const Box box = ScreenBox(*r.ScissorsProgess);
        const float y = (box.y0 + box.y1) / 2.0f;
        int lit = 0, all = 0;
        for (float x = box.x0 + 0.5f; x < box.x1; x += 1.0f, ++all) {
            const Color c = At(*image, {x, y});
            const bool power = std::abs(c.r - ui::UIManager::kPowerColor.r) < 0.08f &&
                               std::abs(c.b - ui::UIManager::kPowerColor.b) < 0.08f;
            const bool alert = c.r > 0.85f && c.g < 0.45f && c.b < 0.4f;
            lit += power || alert;
        }
        ASSERT_GT(all, 0);
        const float expected = player.ScissorsRemaining() / duration;
        EXPECT_NEAR(static_cast<float>(lit) / static_cast<float>(all), expected, 0.04f);
    }

    // "YOU" just under the player's feet with the camera pulled back by `pull`; the letters'
    // height on the picture.
    float CheckYouMarker(float pull) {
        EXPECT_EQ(gm().State(), match::GameManager::STATES::GAME);
        engine::Camera& cam = *engine::Camera::main();
        Vector3 local = cam.transform().localPosition();
        local.z = -pull;
        cam.transform().SetLocalPosition(local);
        const auto image = Picture("ta_you.png");
        if (!image)
            return -1.0f;
        engine::GameObject* marker = scene().Find("OnscreenIndicatorCanvas/YouMarker");
        EXPECT_NE(marker, nullptr);
        if (!marker)
            return 0.0f;
        const Box box = ScreenBox(*marker);
        const Vector3 feet = cam.WorldToScreenPoint(gm().Player()->transform().position());
        // Just under the feet, centred on them, inside the screen.
        EXPECT_LT(box.y1, feet.y);
        EXPECT_GT(box.y1, feet.y - 30.0f * Scale());
        EXPECT_NEAR((box.x0 + box.x1) / 2.0f, feet.x, 1.0f);
        EXPECT_GE(box.y0, 0.0f);
        // On the pixels: the plate's yellow round dark letters at least 14 pixels high on a
        // 960-pixel-high screen.
        int plate = 0, all = 0, inkTop = -1, inkBottom = -1;
        for (float y = box.y0 + 1.0f; y < box.y1 - 1.0f; y += 1.0f) {
            bool ink = false;
            for (float x = box.x0 + 1.0f; x < box.x1 - 1.0f; x += 1.0f, ++all) {
                const Color c = At(*image, {x, y});
                plate += c.r > 0.9f && c.g > 0.7f && c.b < 0.4f;
                ink |= Luminance(c) < 0.05f;
            }
            if (ink) {
                inkBottom = inkBottom < 0 ? static_cast<int>(y) : inkBottom;
                inkTop = static_cast<int>(y);
            }
        }
        EXPECT_GT(plate * 2, all);
        const float height = static_cast<float>(inkTop - inkBottom + 1);
        EXPECT_GE(height, 14.0f * Scale());
        return height;
    }
};

// Without the power nothing of the bar is drawn; with it the bar empties with the time left:
// nearly full a second in, under half past the middle.
TEST_P(ReadableScreenStateTest, ThePowerBarIsHiddenWithoutThePower) {
    CheckPowerBar(0.0f);
}
TEST_P(ReadableScreenStateTest, ThePowerBarIsNearlyFullASecondIn) {
    CheckPowerBar(1.0f);
}
TEST_P(ReadableScreenStateTest, ThePowerBarIsUnderHalfPastTheMiddle) {
    CheckPowerBar(4.5f);
}

// The marker keeps its size on the screen at every camera distance: its capitals measure the same
// with the camera close and fully pulled back, about 19 pixels on a 960-pixel-high screen.
constexpr float kYouLetters = 19.0f;
TEST_P(ReadableScreenStateTest, TheYouMarkerSitsUnderThePlayerWithTheCameraClose) {
    const float height = CheckYouMarker(0.0f);
    if (height < 0.0f)
        GTEST_SKIP() << "no GL context offscreen";
    EXPECT_NEAR(height, kYouLetters * Scale(), 2.0f);
}
TEST_P(ReadableScreenStateTest, TheYouMarkerKeepsItsSizeWithTheCameraPulledBack) {
    const float height = CheckYouMarker(match::GameManager::Constants().CamDezoomDistanceMax);
    if (height < 0.0f)
        GTEST_SKIP() << "no GL context offscreen";
    EXPECT_NEAR(height, kYouLetters * Scale(), 2.0f);
}

// The power on the character and on the floor, seen from the play camera in the middle of the
// arena with the tags hidden: each of the player's blades is drawn in steel along more than
// twice the 20 pixels it used to span, and a scissors pick-up shows steel and its warm glow over
// a wide patch where a hair pick-up beside it shows neither.
TEST_P(ReadableScreenStateTest, TheBladesAndTheScissorsPickUpStandOut) {
    ASSERT_EQ(gm().State(), match::GameManager::STATES::GAME);
    contestants::Character& player = *gm().Player();
    const engine::Transform& camT = engine::Camera::main()->transform();
    // Held still in the middle, facing up the screen.
    HoldThePlayerInTheMiddle();
    const Vector3 ahead = camT.forward();
    player.references.Rotator->SetRotation(
        engine::AngleAxis(std::atan2(ahead.x, ahead.z) * 57.29578f, engine::Vectors::up));
    for (contestants::Character* c : field())
        if (c->IsIA() && !c->Died())
            Place(*c, camT.forward(), 60.0f);
    player.AddScissors();
    for (const char* canvas : {"OnscreenIndicatorCanvas", "OffscreenIndicatorCanvas"})
        scene().Find(canvas)->SetActive(false);
    StepFrames(10);  // the camera catches up
    const Vector3 feet = player.transform().position();
    Vector3 side = camT.right();
    side.y = 0.0f;
    side = glm::normalize(side) * 5.0f;
    match::SpawnManager& spawner = *match::SpawnManager::Instance();
    // Only the two placed here, so that nothing else lies in the boxes measured.
    engine::Transform& lying = *spawner.references.CollectableContainer;
    for (size_t k = 0; k < lying.childCount(); ++k)
        lying.GetChild(k)->gameObject().SetActive(false);
    spawner.references.CollectableScissorsTemplate.Instantiate(feet + side, engine::Identity());
    engine::GameObject& gem =
        spawner.references.CollectableTemplate.Instantiate(feet - side, engine::Identity());
    gem.GetComponent<items::Collectable>()->SetColor(engine::MakePatternTexture(
        engine::TexturePattern::Stripes, Color(0.2f, 0.4f, 0.8f), Color(0.4f, 0.8f, 0.4f)));
    const auto image = Picture("ta_blades.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    const engine::Camera& cam = *engine::Camera::main();
    const float s = Scale();
    auto steel = [](const Color& c) {
        return std::min({c.r, c.g, c.b}) > 0.5f &&
               std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.15f;
    };
    auto glow = [](const Color& c) {
        return c.r > 0.65f && c.g > 0.55f && c.b < 0.4f && c.r - c.b > 0.35f;
    };
    auto steelNear = [&](Vector2 p) {
        for (float dy = -1.0f; dy <= 1.0f; dy += 1.0f)
            for (float dx = -1.0f; dx <= 1.0f; dx += 1.0f)
                if (steel(At(*image, {p.x + dx, p.y + dy})))
                    return true;
        return false;
    };

    // Each blade along its length, from a third of the way out (the head may hide its root) to
    // near its point.
    std::vector<const engine::Transform*> found;
    const std::function<void(const engine::Transform&)> walk = [&](const engine::Transform& t) {
        if (t.gameObject().name() == "Blade")
            found.push_back(&t);
        for (const engine::Transform* child : t.children())
            walk(*child);
    };
    walk(player.references.Scissors->transform());
    int blades = 0;
    for (const engine::Transform* t : found) {
        ++blades;
        const Vector3 root = cam.WorldToScreenPoint(t->TransformPoint({0, 0, -1.1f}));
        const Vector3 tip = cam.WorldToScreenPoint(t->TransformPoint({0, 0, 1.1f}));
        EXPECT_GE(glm::length(Vector2(tip) - Vector2(root)), 40.0f * s);
        int drawn = 0, samples = 0;
        for (float f = 0.35f; f <= 0.95f; f += 0.05f, ++samples)
            drawn += steelNear(Vector2(root) + (Vector2(tip) - Vector2(root)) * f);
        EXPECT_GE(drawn * 10, samples * 8) << "steel along the blade";
    }
    EXPECT_EQ(blades, 2);

    // Steel and glow pixels in a box round a pick-up.
    auto count = [&](Vector3 world, float half) {
        const Vector3 p = cam.WorldToScreenPoint(world);
        std::pair<int, int> n{0, 0};
        for (float y = std::max(0.0f, p.y - half); y < std::min(float(image->height()), p.y + half);
             y += 1.0f)
            for (float x = std::max(0.0f, p.x - half);
                 x < std::min(float(image->width()), p.x + half); x += 1.0f) {
                const Color c = At(*image, {x, y});
                n.first += steel(c);
                n.second += glow(c);
            }
        return n;
    };
    const auto scissors = count(feet + side, 45.0f * s);
    const auto hair = count(feet - side, 45.0f * s);
    EXPECT_GE(scissors.first, static_cast<int>(100 * s * s));
    EXPECT_GE(scissors.second, static_cast<int>(600 * s * s));
    EXPECT_LT(hair.first + hair.second, (scissors.first + scissors.second) / 20);
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, ReadableScreenStateTest,
                         ::testing::ValuesIn(testing_support::kPhoneSizes),
                         testing_support::SizeName);

INSTANTIATE_TEST_SUITE_P(Sizes, ReadableScreenTest,
                         ::testing::ValuesIn(testing_support::kScreenSizes),
                         testing_support::SizeName);

}  // namespace
}  // namespace scenes
