/*
 * Checks the draw items produced from a scene's canvases: their order, pixel rectangles, colours,
 * filled share, text lines and shadow copies. Tests build a small tree under a canvas, collect or
 * visit its items and compare their fields. The expected rectangles put the middle of the screen
 * at (270, 480). Several tests replace the text measuring functions to get round numbers. The
 * later ones reuse the same item and line buffers, so anything left over from an earlier pass
 * would show.
 */
#include "engine/ui/canvas_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace engine {
namespace {

class CanvasDrawTest : public UiFixture {
protected:
    std::vector<UiDrawItem> Items() { return CollectCanvasDrawItems(scene()); }
    GameObject& MakeText(GameObject& parent, const std::string& text, Vector2 size) {
        GameObject& go = scene().CreateGameObject("text", &parent.transform());
        go.AddComponent<Text>().SetText(text);
        Place(go, {0, 0}, size);
        return go;
    }
};

// Allows a thousandth of a pixel on each side; the label tells which of a test's rectangles
// failed.
void ExpectRect(const Rect& r, const Rect& expected, const char* what) {
    EXPECT_NEAR(r.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(r.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(r.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(r.height, expected.height, 1e-3f) << what;
}

TEST_F(CanvasDrawTest, ItemsComeInDrawingOrderWithShadowsFirst) {
    // Made before the base canvas but with a higher sorting order, so drawing in order of creation
    // would fail the test.
    GameObject& top = MakeCanvas("top", 2);
    GameObject& base = MakeCanvas("base", 0);
    MakeImage(top, "popup", {0, 0}, {10, 10}).GetComponent<Image>()->SetColor(Color::red());
    GameObject& panel = MakeImage(base, "panel", {0, 0}, {100, 100});
    Shadow& shadow = panel.AddComponent<Shadow>();
    shadow.SetEffectDistance({4, -6});
    shadow.SetEffectColor(Color(0, 0, 0, 0.5f));
    panel.GetComponent<Image>()->SetColor(Color(1, 1, 1, 0.5f));
    MakeImage(panel, "child", {0, 0}, {20, 20}).GetComponent<Image>()->SetColor(Color::blue());
    MakeImage(base, "invisible", {0, 0}, {20, 20}).GetComponent<Image>()->SetColor(Color::clear());

    const auto items = Items();
    // Shadow, panel, child and popup. The fully transparent image gives no item.
    ASSERT_EQ(items.size(), 4u);
    // A centred 100 by 100 panel starts at (270 - 50, 480 - 50) = (220, 430), and the shadow is
    // moved from there by its distance.
    ExpectRect(items[0].rect, {220 + 4, 430 - 6, 100, 100}, "shadow");
    EXPECT_FLOAT_EQ(items[0].color.a, 0.25f);  // its own alpha times the panel's
    EXPECT_EQ(items[1].color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(items[2].color, Color::blue());
    EXPECT_EQ(items[3].color, Color::red());
    EXPECT_EQ(items[3].sortingOrder, 2);
}

TEST_F(CanvasDrawTest, HiddenCanvasesAndObjectsDrawNothing) {
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& inner = scene().CreateGameObject("inner", &canvas.transform());
    Canvas& nested = inner.AddComponent<Canvas>();
    MakeImage(inner, "tag", {0, 0}, {10, 10});
    GameObject& off = MakeImage(canvas, "off", {0, 0}, {10, 10});
    off.SetActive(false);
    // The one item is the tag under the nested canvas, as the other image's object is inactive.
    EXPECT_EQ(Items().size(), 1u);
    nested.SetEnabled(false);
    EXPECT_TRUE(Items().empty());
    nested.SetEnabled(true);
    // The nested canvas is enabled again here, so its tag disappears only because the canvas above
    // it is no longer drawn on the screen.
    canvas.GetComponent<Canvas>()->SetRenderMode(Canvas::RenderMode::WorldSpace);
    EXPECT_TRUE(Items().empty());
}

TEST_F(CanvasDrawTest, GeometryIsInScreenPixels) {
    GameObject& canvas = MakeCanvas("canvas");
    // One canvas unit is now half a pixel.
    canvas.GetComponent<Canvas>()->SetScaleFactor(0.5f);
    GameObject& arrow = MakeImage(canvas, "arrow", {100, 0}, {100, 40});
    RectTransformOf(arrow).SetLocalEulerAngles({0, 0, 90});
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u);
    // The rectangle is kept unturned with the angle beside it, while the corners hold the turned
    // shape.
    const UiDrawItem& item = items[0];
    // 100 canvas units to the right of the centre are 50 pixels; the size halves too.
    ExpectRect(item.rect, {320 - 25, 480 - 10, 50, 20}, "rect");
    EXPECT_NEAR(item.pivot.x, 320, 1e-3f);
    EXPECT_NEAR(item.rotation, 90, 1e-3f);
    // Turned a quarter: the bottom-left corner swings to the bottom-right.
    EXPECT_NEAR(item.corners[0].x, 330, 1e-3f);
    // Seen from the pivot (320, 480), the corner at (-25, -10) turns to (10, -25), which is (330,
    // 455).
    EXPECT_NEAR(item.corners[0].y, 455, 1e-3f);
}

TEST_F(CanvasDrawTest, FilledImageShowsItsShare) {
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& bar = MakeImage(canvas, "bar", {0, 0}, {200, 20});
    Image& image = *bar.GetComponent<Image>();
    image.SetSprite(Sprite::FromTexture(Texture::White()));
    image.SetType(Image::Type::Filled);
    image.SetFillAmount(0.25f);
    // The whole bar runs from 170 to 370, and a quarter of its 200 pixels is 50. The texture is
    // cut to the same share, not squeezed into it.
    ExpectRect(Items()[0].rect, {170, 470, 50, 20}, "from the left");
    ExpectRect(Items()[0].uvRect, {0, 0, 0.25f, 1}, "uv from the left");
    // Origin 1 fills from the right, so the quarter starts at 370 - 50 = 320.
    image.SetFillOrigin(1);
    ExpectRect(Items()[0].rect, {320, 470, 50, 20}, "from the right");
    image.SetFillAmount(0);
    // An empty fill gives no item at all, rather than one without width.
    EXPECT_TRUE(Items().empty());
    // Amounts above 1 are held at 1.
    image.SetFillAmount(7);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
}

TEST_F(CanvasDrawTest, TextWrapsAndTruncatesToItsRectangle) {
    // 10 units a character and 10 between lines make the arithmetic plain.
    TextMeasure::SetWidthFunction([](std::string_view line, int size, std::string_view) {
        return static_cast<float>(TextMeasure::CodePointCount(line)) * static_cast<float>(size);
    });
    TextMeasure::SetLineHeightFunction([](int size, std::string_view) { return float(size); });
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& go = MakeText(canvas, "aa bbb cc\ndd", {60, 25});
    Text& text = *go.GetComponent<Text>();
    text.SetFontSize(10);
    text.SetAlignment(TextAnchor::MiddleCenter);

    // "aa bbb" is 60 units and just fits, while " cc" would make it 90. Two lines of 10 fit in the
    // height of 25 but a third needs 30, so "dd" is dropped.
    EXPECT_EQ(text.ComputeLayout().lines, (std::vector<std::string>{"aa bbb", "cc"}));
    text.SetVerticalOverflow(Text::VerticalWrapMode::Overflow);
    EXPECT_EQ(text.ComputeLayout().lines, (std::vector<std::string>{"aa bbb", "cc", "dd"}));
    // Without wrapping only the newline in the text breaks a line.
    text.SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    EXPECT_EQ(text.ComputeLayout().lines, (std::vector<std::string>{"aa bbb cc", "dd"}));

    canvas.GetComponent<Canvas>()->SetScaleFactor(2.0f);
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, UiDrawKind::Text);
    EXPECT_EQ(items[0].fontSize, 20);  // drawn at its size in pixels
    EXPECT_FLOAT_EQ(items[0].lineHeight, 20.0f);
    EXPECT_EQ(items[0].alignment, TextAnchor::MiddleCenter);
    // The item keeps the text as it was set; breaking it into lines does not change it.
    EXPECT_EQ(items[0].text, "aa bbb cc\ndd");
}

// The window draws through kept items and a kept layout: every change between frames shows in the
// next frame's items, and nothing of one element's item carries over into another's.
TEST_F(CanvasDrawTest, KeptItemsAndLayoutsFollowEveryChange) {
    TextMeasure::SetWidthFunction([](std::string_view line, int size, std::string_view) {
        return static_cast<float>(TextMeasure::CodePointCount(line)) * static_cast<float>(size);
    });
    TextMeasure::SetLineHeightFunction([](int size, std::string_view) { return float(size); });
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& go = MakeText(canvas, "aa bbb cc", {60, 100});
    Text& text = *go.GetComponent<Text>();
    text.SetFontSize(10);
    GameObject& other = MakeText(canvas, "a longer second line of text", {400, 100});
    // The same list is passed to every collection below, so its slots still hold the previous
    // items when they are filled again.
    std::vector<UiDrawItem> items;
    // Collects again on each call and returns a copy of the first item's lines, so a result does
    // not change with the next collection.
    const auto lines = [&] {
        CollectCanvasDrawItems(scene(), items);
        return items.empty() ? std::vector<std::string>{} : items[0].lines;
    };
    EXPECT_EQ(lines(), (std::vector<std::string>{"aa bbb", "cc"}));
    text.SetText("dd ee");
    EXPECT_EQ(lines(), (std::vector<std::string>{"dd ee"}));
    // At size 20 "dd ee" needs 100 units, more than the 60 there are.
    text.SetFontSize(20);
    EXPECT_EQ(lines(), (std::vector<std::string>{"dd", "ee"}));
    // Only the rectangle changes here, and 200 units have room for the 100 that are needed.
    Place(go, {0, 0}, {200, 100});
    EXPECT_EQ(lines(), (std::vector<std::string>{"dd ee"}));
    // Neither the text nor its rectangle changes, only the way of measuring. "dd ee" now takes 300
    // of 200 units, so a kept layout must also notice a new width function.
    TextMeasure::SetWidthFunction([](std::string_view line, int size, std::string_view) {
        return 3.0f * static_cast<float>(TextMeasure::CodePointCount(line) * size);
    });
    EXPECT_EQ(lines(), (std::vector<std::string>{"dd", "ee"}));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, "a longer second line of text");
    // The first text emptied draws nothing; the second's item is its own, not the first's.
    text.SetText("");
    CollectCanvasDrawItems(scene(), items);
    // The second text moves into the slot the first one had, and must replace everything that was
    // there.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "a longer second line of text");
    other.SetActive(false);
    CollectCanvasDrawItems(scene(), items);
    EXPECT_TRUE(items.empty());
}

// Lines written over the last layout's lines come out as a fresh break would, whatever the slots
// held before, and a long line relaid at the same length keeps its string's memory.
TEST_F(CanvasDrawTest, LinesBrokenOverKeptLinesMatchAFreshBreak) {
    TextMeasure::SetWidthFunction([](std::string_view line, int size, std::string_view) {
        return static_cast<float>(TextMeasure::CodePointCount(line)) * static_cast<float>(size);
    });
    // One text with its available width, whether it wraps, and the lines expected from it at 10
    // units a character.
    struct Case {
        const char* text;
        float width;
        bool wrap;
        std::vector<std::string> lines;
    };
    // A word wider than the rectangle stays whole: 17 characters take 170 units against 60. "\r\n"
    // counts as one break, and empty or blank text still gives one empty line.
    const Case cases[] = {
        {"aa bbb cc\ndd", 60, true, {"aa bbb", "cc", "dd"}},
        {"aa  bbb   cc", 60, true, {"aa bbb", "cc"}},  // runs of spaces close up when wrapped
        {"averyverylongword and more", 60, true, {"averyverylongword", "and", "more"}},
        {"one\r\ntwo\n\nthree", 60, true, {"one", "two", "", "three"}},
        {"   ", 0, true, {""}},
        {"aa bbb cc dd ee ff", 400, false, {"aa bbb cc dd ee ff"}},
        {"", 60, true, {""}},
    };
    // Each case over the lines of every other, longer and shorter.
    for (const Case& before : cases) {
        // Seven cases over seven, themselves included, make 49 pairs.
        for (const Case& c : cases) {
            std::vector<std::string> lines;
            // This call only fills the list with leftovers; the next one is under test.
            Text::BreakLines(before.text, 10, "", before.width, before.wrap, lines);
            Text::BreakLines(c.text, 10, "", c.width, c.wrap, lines);
            EXPECT_EQ(lines, c.lines) << "\"" << c.text << "\" over \"" << before.text << "\"";
            EXPECT_EQ(lines, Text::BreakLines(c.text, 10, "", c.width, c.wrap));
        }
    }
    std::vector<std::string> lines;
    Text::BreakLines("a line long enough to live on the heap, then wrapped", 1, "", 40, true,
                     lines);
    ASSERT_EQ(lines.size(), 2u);
    // The first line has 39 characters, too many for the small buffer inside a string in the
    // common libraries, so this address is that of its own heap memory.
    const char* first = lines[0].data();
    Text::BreakLines("a line long enough to live on the heap, then WRAPPED", 1, "", 40, true,
                     lines);
    EXPECT_EQ(lines[1], "then WRAPPED");
    // The same address means that the line was rewritten in place without a new allocation.
    EXPECT_EQ(lines[0].data(), first);
}

// With a spare list, lines let go wait there and come back with their memory, and the lines are
// still what a fresh break gives.
TEST_F(CanvasDrawTest, LinesLetGoWaitInTheSpareWithTheirMemory) {
    TextMeasure::SetWidthFunction([](std::string_view line, int size, std::string_view) {
        return static_cast<float>(TextMeasure::CodePointCount(line)) * static_cast<float>(size);
    });
    // Too long for a string's inner buffer, so each of the three lines owns heap memory that can
    // be followed by its address.
    const std::string longer = "a line long enough to live on the heap and then some more";
    const std::string three = longer + "\n" + longer + "\n" + longer;
    std::vector<std::string> lines, spare;
    Text::BreakLines(three, 1, "", 400, true, lines, &spare);
    ASSERT_EQ(lines.size(), 3u);
    // The addresses are only compared, never read through.
    std::vector<const char*> memory;
    for (const std::string& line : lines)
        memory.push_back(line.data());
    // The short texts need fewer than three lines, so strings have to be let go. The last one
    // breaks into 33 short lines at this width, so strings have to be added.
    for (const char* text : {"short", "", "a\nb", "aa bbb cc dd", three.c_str()}) {
        Text::BreakLines(text, 1, "", 6, true, lines, &spare);
        EXPECT_EQ(lines, Text::BreakLines(text, 1, "", 6, true)) << text;
    }
    Text::BreakLines(three, 1, "", 400, true, lines, &spare);
    ASSERT_EQ(lines.size(), 3u);
    std::vector<const char*> again;
    for (const std::string& line : lines)
        again.push_back(line.data());
    // Sorted because any of the three strings may serve any line; what matters is that the same
    // three blocks come back.
    std::sort(memory.begin(), memory.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, memory);
}

// The window visits each element's own item; a shadow's copy is that item moved for the visit and
// put back, so visiting again, or collecting, gives exactly the same items.
TEST_F(CanvasDrawTest, VisitedItemsAreTheCollectedOnesAndShadowsLeaveTheirElementAsItWas) {
    GameObject& canvas = MakeCanvas("canvas", 3);
    GameObject& label = MakeText(canvas, "outlined words here", {200, 40});
    label.AddComponent<Outline>().SetEffectDistance({2, 3});
    GameObject& panel = MakeImage(canvas, "panel", {10, 10}, {100, 50});
    panel.AddComponent<Shadow>().SetEffectDistance({4, -6});
    // The comparison is exact on purpose. A shadow that moved its item away and back by adding and
    // subtracting the offset could leave a rounding error, which a tolerance would hide.
    const auto same = [](const UiDrawItem& a, const UiDrawItem& b) {
        return a.kind == b.kind && a.rect == b.rect && a.pivot == b.pivot &&
               a.corners == b.corners && a.color == b.color && a.text == b.text &&
               a.lines == b.lines && a.fontSize == b.fontSize && a.sortingOrder == b.sortingOrder;
    };
    const std::vector<UiDrawItem> collected = Items();
    // Each outline gives four copies and a shadow one, all placed before their own element.
    ASSERT_EQ(collected.size(), 4u + 1u + 1u + 1u);  // outline copies, text, shadow, panel
    // The second round would show anything that the first had left moved.
    for (int round = 0; round < 2; ++round) {
        std::vector<UiDrawItem> visited;
        // Copies the item during the visit, since the same item is moved again for the next copy
        // and a kept reference would follow it.
        VisitCanvasDrawItems(scene(), [&](const UiDrawItem& item) { visited.push_back(item); });
        ASSERT_EQ(visited.size(), collected.size());
        for (size_t i = 0; i < visited.size(); ++i)
            EXPECT_TRUE(same(visited[i], collected[i])) << "item " << i << ", round " << round;
    }
    // The text where it stands alone, each outline copy moved from there by its own offset.
    UiDrawItem alone;
    // Filled straight from the component without its outline, as the reference for the text and
    // its four copies.
    ASSERT_TRUE(label.GetComponent<Text>()->FillDrawItem(alone));
    // Index 4 is the text itself, after its four outline copies.
    EXPECT_EQ(collected[4].rect, alone.rect);
    EXPECT_EQ(collected[4].corners, alone.corners);
    EXPECT_EQ(collected[4].color, alone.color);
    EXPECT_EQ(collected[4].sortingOrder, 3);
    // The copies come in this order: right before left, and for each side the positive y before
    // the negative.
    const Vector2 offsets[4] = {{2, 3}, {2, -3}, {-2, 3}, {-2, -3}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(collected[static_cast<size_t>(k)].rect.x, alone.rect.x + offsets[k].x);
        EXPECT_FLOAT_EQ(collected[static_cast<size_t>(k)].rect.y, alone.rect.y + offsets[k].y);
        // The copies differ in place but keep the same line breaks.
        EXPECT_EQ(collected[static_cast<size_t>(k)].lines, alone.lines);
    }
    const std::vector<UiDrawItem> again = Items();
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_TRUE(same(again[i], collected[i])) << "item " << i;
}

// The numbers rest on the default width function, so one set by an earlier test must no longer be
// in place here.
TEST_F(CanvasDrawTest, BestFitPicksTheLargestSizeThatFits) {
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& go = MakeText(canvas, "1234", {110, 100});
    Text& text = *go.GetComponent<Text>();
    text.SetResizeTextForBestFit(true);
    text.SetResizeTextMinSize(10);
    text.SetResizeTextMaxSize(80);
    // Without wrapping the long text below stays a single line, so its width decides which size
    // fits.
    text.SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    // 4 characters at 0.55 x size each: 50 is the largest size within 110.
    EXPECT_EQ(text.ComputeLayout().fontSize, 50);
    text.SetText("a much longer line that cannot fit at any size");
    EXPECT_EQ(text.ComputeLayout().fontSize, 10);  // the minimum when nothing fits
    text.SetText("");
    // Empty text gives no item with best fit on either.
    EXPECT_TRUE(Items().empty());
}

}  // namespace
}  // namespace engine
