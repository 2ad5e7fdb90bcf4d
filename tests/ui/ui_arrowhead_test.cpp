/*
 * Checks the tag that marks a contestant, on the screen or as an arrow at its edge, by building
 * one by hand from bare UI parts and reading back what the setters leave on them. MakeTag fills
 * the tag's references as a loaded scene would, and the tests then call SetMinionCount, SetColor
 * and SetPlayerName directly, with no frames stepped. Both halves of the tag are checked after
 * each change, since either may be the one in view. The scale tests also depend on the global
 * screen size.
 */
#include "ui/ui_arrowhead.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "scene_fixture.h"

namespace ui {
namespace {

using engine::Color;
using engine::GameObject;

// Builds tags in an otherwise empty scene, so that no match, camera or contestant is needed.
class ArrowheadTest : public testing_support::SceneFixture {
protected:
    // The screen size is global state: without the reset, a height set by the scale test would
    // carry over into whatever test runs next.
    void TearDown() override { engine::Screen::Reset(); }

    template <class T>
    T& Child(GameObject& parent, const std::string& name) {
        // The 100 x 80 size gives each part a known start. The badge test relies on the 80: it
        // proves that a change of width leaves the height alone.
        GameObject& go = scene().CreateGameObject(name, &parent.transform());
        engine::RectTransformOf(go).SetSizeDelta({100, 80});
        return go.AddComponent<T>();
    }

    // A tag laid out like the game's template: the on-screen part first, the edge arrow second.
    UIArrowhead& MakeTag() {
        GameObject& root = scene().CreateGameObject("Tag");
        auto& tag = root.AddComponent<UIArrowhead>();
        auto& r = tag.references;
        r.Rect = &engine::RectTransformOf(root);

        auto& inside = Child<engine::Image>(root, "Inside");
        r.InsideScreenObject = &inside.gameObject();
        r.InsideArrowImage = &inside;
        r.InsideNameText = &Child<engine::Text>(inside.gameObject(), "Name");
        r.InsideCountBackground = &Child<engine::Image>(inside.gameObject(), "CountBackground");
        // The count hangs under its badge, not directly under the on-screen part, so the badge's
        // transform carries the text along.
        r.InsideMinionCount = &Child<engine::Text>(r.InsideCountBackground->gameObject(), "Count");
        r.RankImage = &Child<engine::Image>(inside.gameObject(), "Rank");

        auto& outside = Child<engine::Image>(root, "Outside");
        r.OutsideScreenObject = &outside.gameObject();
        r.OutsideArrowImage = &outside;
        r.OutsideCountBackground = &Child<engine::Image>(outside.gameObject(), "CountBackground");
        r.OutsideMinionCount =
            &Child<engine::Text>(r.OutsideCountBackground->gameObject(), "Count");

        // Blank sprites are enough: the tests compare the pointers, so four separate objects tell
        // the four shapes apart.
        r.SingleDigitSprite = std::make_shared<engine::Sprite>();
        r.DoubleDigitSprite = std::make_shared<engine::Sprite>();
        r.TripleDigitSprite = std::make_shared<engine::Sprite>();
        r.QuadrupleDigitSprite = std::make_shared<engine::Sprite>();
        return tag;
    }
};

// Each extra digit up to four picks a wider badge, and the shape changes exactly at 10, 100 and
// 1000. Five digits keep the four-digit badge: 25000 is still 220.8 wide.
TEST_F(ArrowheadTest, CountPicksTheBadgeShapeAndWidthByDigits) {
    UIArrowhead& tag = MakeTag();
    const auto& r = tag.references;
    struct Case {
        int count;
        const std::shared_ptr<engine::Sprite>& sprite;
        float width;
    };
    const Case cases[] = {
        {0, r.SingleDigitSprite, 113.85f},      {9, r.SingleDigitSprite, 113.85f},
        {10, r.DoubleDigitSprite, 144.9f},      {99, r.DoubleDigitSprite, 144.9f},
        {100, r.TripleDigitSprite, 182.85f},    {999, r.TripleDigitSprite, 182.85f},
        {1000, r.QuadrupleDigitSprite, 220.8f}, {25000, r.QuadrupleDigitSprite, 220.8f},
        {9, r.SingleDigitSprite, 113.85f},  // and back down
    };
    // One tag goes through all the counts in order, so the closing 9 shows that a badge widened to
    // 220.8 shrinks again to 113.85.
    for (const Case& c : cases) {
        tag.SetMinionCount(c.count);
        for (engine::Image* badge : {r.InsideCountBackground, r.OutsideCountBackground}) {
            EXPECT_EQ(badge->sprite(), c.sprite) << c.count;
            EXPECT_FLOAT_EQ(badge->rectTransform().sizeDelta().x, c.width) << c.count;
            EXPECT_FLOAT_EQ(badge->rectTransform().sizeDelta().y, 80.0f) << c.count;
        }
        EXPECT_EQ(r.InsideMinionCount->text(), std::to_string(c.count));
        EXPECT_EQ(r.OutsideMinionCount->text(), std::to_string(c.count));
    }
}

// The tag grows from half size at 0 to full size at 1000, but never below the floor that keeps
// its texts readable (three quarters: a score of 500).
TEST_F(ArrowheadTest, CountGrowsTheTagFromItsFloorToFullSize) {
    struct Case {
        int screenHeight, count;
        float scale;
    };
    // The scale is (screen height / 1920) * max(0.75, 0.5 + 0.5 * count / 1000), with the count's
    // share held to 0..1. At 1920 a count of 800 gives 0.9, while 300 would give 0.65 and is
    // lifted to 0.75. At 960 the floor halves with the screen to 0.375, and at 3840 a full tag is
    // 2.0.
    const Case cases[] = {
        {1920, 0, 0.75f},   {1920, 300, 0.75f}, {1920, 500, 0.75f}, {1920, 800, 0.9f},
        {1920, 1000, 1.0f}, {1920, 4000, 1.0f}, {1920, -20, 0.75f}, {960, 0, 0.375f},
        {960, 500, 0.375f}, {3840, 1000, 2.0f},
    };
    for (const Case& c : cases) {
        engine::Screen::SetSize(1080, c.screenHeight);
        UIArrowhead& tag = MakeTag();  // the base scale is taken when the tag is made
        EXPECT_FLOAT_EQ(tag.initScale(), c.screenHeight / 1920.0f);
        tag.SetMinionCount(c.count);
        for (GameObject* part :
             {tag.references.InsideScreenObject, tag.references.OutsideScreenObject})
            EXPECT_NEAR(part->transform().localScale().x, c.scale, 1e-6f)
                << c.screenHeight << " / " << c.count;
    }
}

// The look's colour goes to the arrows and badges; the name and counts stay white so they read.
TEST_F(ArrowheadTest, ColourGoesToArrowsAndBadgesOnly) {
    UIArrowhead& tag = MakeTag();
    const auto& r = tag.references;
    // Any colour but white will do here, as white is what the untouched parts are expected to
    // keep.
    const Color look(0.9f, 0.3f, 0.1f, 1.0f);
    tag.SetColor(look);
    tag.SetPlayerName("Bob");

    for (engine::Graphic* g : {static_cast<engine::Graphic*>(r.InsideArrowImage),
                               static_cast<engine::Graphic*>(r.InsideCountBackground),
                               static_cast<engine::Graphic*>(r.OutsideArrowImage),
                               static_cast<engine::Graphic*>(r.OutsideCountBackground)})
        EXPECT_EQ(g->color(), look) << g->gameObject().name();
    for (engine::Graphic* g : {static_cast<engine::Graphic*>(r.InsideNameText),
                               static_cast<engine::Graphic*>(r.InsideMinionCount),
                               static_cast<engine::Graphic*>(r.OutsideMinionCount),
                               static_cast<engine::Graphic*>(r.RankImage)})
        EXPECT_EQ(g->color(), Color::white()) << g->gameObject().name();
    EXPECT_EQ(r.InsideNameText->text(), "Bob");
}

// A tag with no reference set at all takes every setter call without touching a missing part.
// There is nothing to read back, so reaching the end is the whole check.
TEST_F(ArrowheadTest, MissingPartsAreSkipped) {
    auto& tag = scene().CreateGameObject("Bare").AddComponent<UIArrowhead>();
    tag.SetColor(Color::red());
    tag.SetPlayerName("Nobody");
    tag.SetMinionCount(42);
    SUCCEED();
}

}  // namespace
}  // namespace ui
