/*
 * Checks how anchors, pivot, anchored position and size delta turn into a rectangle, and how that
 * rectangle reacts to changes around it. Most tests work on a 400 x 200 parent centred on the
 * origin, so local and world places can be worked out by hand. They change a layout property, a
 * position or the parent, and then read the derived values back at once. The last test goes
 * through a canvas and needs a frame for the new screen size to reach it.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "expect_near.h"
#include "ui_fixture.h"

namespace engine {
namespace {

constexpr testing_support::VectorNear ExpectNear{1e-3f};

class RectTransformTest : public UiFixture {
protected:
    // A 400 x 200 parent centred on the origin, outside any canvas.
    RectTransform& MakeParent() {
        GameObject& go = scene().CreateGameObject("parent");
        RectTransform& rt = RectTransformOf(go);
        // Without a parent rectangle there is nothing to stretch against, so the size delta is the
        // whole size.
        rt.SetSizeDelta({400, 200});
        return rt;
    }
    // The new object starts as a plain child, and RectTransformOf gives it its rectangle. The
    // default anchors and pivot are at the centre, which several tests below rely on.
    RectTransform& MakeChild(RectTransform& parent, const char* name = "child") {
        return RectTransformOf(scene().CreateGameObject(name, &parent));
    }
};

// The size is the anchor span times the parent's size plus the size delta. The pivot lands at the
// point between the anchors that the pivot picks out, plus the anchored position. The rectangle is
// given relative to the pivot, so its minimum is minus the pivot times the size.
TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Vector2 localPosition;  // where the pivot lands in the parent
        Rect rect;
    };
    // For the margin case the width is 400 - 20 = 380 and the minimum -0.5 * 380 = -190. For the
    // bottom-left corner the pivot lands at -200 + 5 = -195. For the top edge the height is 0 +
    // 40, and the pivot at its top puts the minimum at -40.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {50, 30},
         {10, 20},
         {-25, -15, 50, 30}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {0, 0},
         {-190, -90, 380, 180}},
        {"bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {5, 5},
         {10, 10},
         {-195, -95},
         {0, 0, 10, 10}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {10, 10},
         {195, 95},
         {-10, -10, 10, 10}},
        {"top edge, full width",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 40},
         {0, 100},
         {-200, -40, 400, 40}},
        {"pivot at the top-left",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {0, 0},
         {60, 20},
         {0, 0},
         {0, -20, 60, 20}},
        {"stretched, pivot off centre",
         {0, 0},
         {1, 1},
         {0, 0},
         {0, 0},
         {0, 0},
         {-200, -100},
         {0, 0, 400, 200}},
    };
    RectTransform& parent = MakeParent();
    for (const Case& c : cases) {
        RectTransform& rt = MakeChild(parent, c.name);
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.anchored);
        ExpectNear(Vector2(rt.localPosition()), c.localPosition, c.name);
        EXPECT_EQ(rt.rect(), c.rect) << c.name;
        // Corner 0 is the bottom left and corner 2 the top right. The parent sits unturned and
        // unscaled at the origin, so world corners are the local position plus the rectangle's
        // ends.
        const auto corners = rt.GetWorldCorners();
        ExpectNear(Vector2(corners[0]), c.localPosition + c.rect.min(), c.name);
        ExpectNear(Vector2(corners[2]), c.localPosition + c.rect.max(), c.name);
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsSize) {
    RectTransform& parent = MakeParent();
    RectTransform& fill = MakeChild(parent, "fill");
    fill.Stretch();
    RectTransform& corner = MakeChild(parent, "corner");
    corner.SetAnchors({1, 0}, {1, 0});
    corner.SetPivot({1, 0});
    corner.SetSizeDelta({20, 20});
    corner.SetAnchoredPosition({-4, 4});
    RectTransform& grandchild = MakeChild(fill, "grandchild");
    grandchild.Stretch();
    grandchild.SetOffsetMin({10, 10});
    grandchild.SetOffsetMax({-10, -10});

    // The children are not touched after this, so what follows shows that the new size reaches
    // them and, through the stretched one, the grandchild.
    parent.SetSizeDelta({800, 600});
    EXPECT_EQ(fill.rect(), Rect(-400, -300, 800, 600));
    // The bottom-right corner is now at {400, -300}; adding {-4, 4} gives this.
    ExpectNear(Vector2(corner.localPosition()), {396, -296}, "corner");
    // The offsets of 10 hold on all sides: 800 - 20 = 780 and 600 - 20 = 580.
    EXPECT_EQ(grandchild.rect(), Rect(-390, -290, 780, 580));
    ExpectNear(grandchild.offsetMin(), {10, 10}, "offsetMin");
    ExpectNear(grandchild.offsetMax(), {-10, -10}, "offsetMax");
}

TEST_F(RectTransformTest, DirectLocalMovesBecomeTheAnchoredPosition) {
    RectTransform& parent = MakeParent();
    RectTransform& rt = MakeChild(parent);
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetLocalPosition({150, 60, 3});
    // The anchor is the top-right corner at {200, 100}, so {150, 60} lies {-50, -40} from it.
    ExpectNear(rt.anchoredPosition(), {-50, -40}, "after the move");
    // The offset from the top-right corner survives a resize; z is left alone.
    parent.SetSizeDelta({600, 300});
    // The corner has moved to {300, 150}, and the same offset is added to it.
    ExpectNear(Vector2(rt.localPosition()), {250, 110}, "after the resize");
    EXPECT_FLOAT_EQ(rt.localPosition().z, 3.0f);
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPlaceOrTheLayout) {
    RectTransform& a = MakeParent();
    GameObject& bObject = scene().CreateGameObject("b");
    RectTransform& b = RectTransformOf(bObject);
    b.SetSizeDelta({100, 100});
    b.SetLocalPosition({1000, 0, 0});

    RectTransform& kept = MakeChild(a, "world kept");
    kept.SetAnchoredPosition({30, 0});
    // With true the world place is held and the anchored position is worked out anew: 30 - 1000 =
    // -970 from the new parent's centre.
    kept.SetParent(&b, true);
    ExpectNear(Vector2(kept.position()), {30, 0}, "world kept");
    ExpectNear(kept.anchoredPosition(), {-970, 0}, "world kept");

    RectTransform& layout = MakeChild(a, "layout kept");
    layout.SetAnchors({0, 0}, {0, 0});
    layout.SetAnchoredPosition({5, 5});
    // With false the layout numbers are held and the object moves, here to 5 units from the new
    // parent's bottom-left corner at {950, -50}.
    layout.SetParent(&b, false);
    ExpectNear(layout.anchoredPosition(), {5, 5}, "layout kept");
    ExpectNear(Vector2(layout.position()), {1000 - 50 + 5, -50 + 5}, "layout kept");
}

TEST_F(RectTransformTest, EdgeInsetsAndSizesKeepTheAnchors) {
    RectTransform& parent = MakeParent();
    RectTransform& rt = MakeChild(parent);
    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
    // The second call sets the horizontal axis and must leave the vertical one as the first call
    // placed it.
    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 20, 50);
    const auto corners = rt.GetWorldCorners();
    // The left edge is -200 + 20 = -180 and the top edge 100 - 10 = 90. A size of 50 x 30 then
    // leads to {-130, 60}.
    ExpectNear(Vector2(corners[1]), {-180, 90}, "top-left");
    ExpectNear(Vector2(corners[3]), {-130, 60}, "bottom-right");

    RectTransform& bar = MakeChild(parent, "bar");
    bar.SetAnchors({0, 0}, {0.5f, 1});
    bar.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(bar.rect().width, 300.0f);
    // The anchors already span half of the parent, 200 units, so the delta supplies the remaining
    // 100.
    EXPECT_FLOAT_EQ(bar.sizeDelta().x, 100.0f);
}

TEST_F(RectTransformTest, BecomingARectangleKeepsThePlace) {
    GameObject& parent = scene().CreateGameObject("plain parent");
    GameObject& go = scene().CreateGameObject("plain", &parent.transform());
    go.transform().SetLocalPosition({12, 34, 5});
    RectTransform& rt = RectTransformOf(go);
    EXPECT_EQ(rt.localPosition(), Vector3(12, 34, 5));
    // The parent is a plain transform with no size, so its anchor point is its origin and the
    // anchored position equals the local one.
    ExpectNear(rt.anchoredPosition(), {12, 34}, "anchored");
    // A second call must hand back the same rectangle and not replace it, or references already
    // held would go stale.
    EXPECT_EQ(&RectTransformOf(go), &rt);
}

// The bar first covers 200 to 400 on x and 290 to 310 on y. A quarter turn swaps the two ranges,
// so the same point falls outside and its mirror image inside.
TEST_F(RectTransformTest, ScreenPointsAreTestedInTheTurnedRectangle) {
    RectTransform& rt = RectTransformOf(scene().CreateGameObject("bar"));
    rt.SetSizeDelta({200, 20});
    rt.SetLocalPosition({300, 300, 0});
    EXPECT_TRUE(rt.ContainsScreenPoint({390, 305}));
    rt.SetLocalEulerAngles({0, 0, 90});  // now tall and thin
    EXPECT_FALSE(rt.ContainsScreenPoint({390, 305}));
    EXPECT_TRUE(rt.ContainsScreenPoint({305, 390}));
    rt.SetLocalScale({0, 0, 1});  // flat: nothing inside, no division by zero
    EXPECT_FALSE(rt.ContainsScreenPoint({300, 300}));
}

TEST_F(RectTransformTest, CornerElementStaysInItsCornerWhenTheScreenTurns) {
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& badge = scene().CreateGameObject("badge", &canvas.transform());
    RectTransform& rt = RectTransformOf(badge);
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetPivot({1, 1});
    rt.SetSizeDelta({50, 50});
    rt.SetAnchoredPosition({-10, -10});
    // The pivot is the top-right corner, so that corner is the screen's corner less 10: 540 - 10
    // and 960 - 10.
    ExpectNear(Vector2(rt.GetWorldCorners()[2]), {530, 950}, "portrait");
    Screen::SetSize(960, 540);
    StepFrames(1);
    ExpectNear(Vector2(rt.GetWorldCorners()[2]), {950, 530}, "landscape");
}

}  // namespace
}  // namespace engine
