/*
 * Tests the way from canvas components to the renderer and from platform events to the input
 * layer. The fixture's cases build a small canvas, step a frame, then read the renderer's draw
 * list, its geometry or the textures it prepared. The CanvasItems cases call ToDrawItem directly
 * on items made by hand. The fixture adds the RenderSystem and installs canvas rendering on it
 * before a test makes its objects, so the first StepFrames can already draw them.
 */
#include "engine/platform/canvas_rendering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/platform/input_bridge.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/particle_geometry.h"
#include "engine/render/render_system.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas_draw.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"
#include "warm_log.h"

namespace engine::platform {
namespace {

class CanvasRenderingTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        render = &eng().AddSystem<RenderSystem>();
        eng().SetRendering(true);
        InstallCanvasRendering(*render);
    }

    RenderSystem* render = nullptr;
};

TEST_F(CanvasRenderingTest, CanvasesReachTheRendererInTheirDrawingOrder) {
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& panel = MakeImage(canvas, "panel", {0, 0}, {200, 100});
    panel.GetComponent<Image>()->SetColor(Color::red());
    GameObject& label = scene().CreateGameObject("label", &panel.transform());
    Place(label, {0, 0}, {200, 100});
    Text& text = label.AddComponent<Text>();
    text.SetText("Best 12");
    text.SetFontSize(30);
    text.SetColor(Color::white());
    text.SetAlignment(TextAnchor::MiddleCenter);
    StepFrames(1);

    const auto& items = render->uiDrawList().items();
    ASSERT_EQ(items.size(), 2u);
    // With its middle at (270, 480), a 200 by 100 panel starts at x = 270 - 100 = 170 and y = 480
    // - 50 = 430.
    EXPECT_EQ(items[0].rect, Vector4(170, 430, 200, 100));
    EXPECT_EQ(items[0].color, Color::red());
    ASSERT_FALSE(items[0].text);
    EXPECT_FALSE(items[1].drawImage);
    ASSERT_TRUE(items[1].text);
    EXPECT_EQ(items[1].text->text, "Best 12");
    EXPECT_EQ(items[1].text->fontSize, 30);
    EXPECT_EQ(items[1].text->alignH, TextAlignH::Center);
    EXPECT_EQ(items[1].text->alignV, TextAlignV::Middle);
    // The panel (white texture), then the text (glyph atlas).
    EXPECT_EQ(render->lastStats().uiDrawCalls, 2);
    const UIGeometry& g = render->lastFrame().ui;
    ASSERT_EQ(g.batches.size(), 2u);
    // Goes through the indices, not the vertex list, so the vertices checked are just those the
    // text batch draws. They must lie inside the panel: x from 170 to 170 + 200 = 370, y from 430
    // to 430 + 100 = 530.
    for (uint32_t k = 0; k < g.batches[1].indexCount; ++k) {
        const Vector2 p = g.vertices[g.indices[g.batches[1].firstIndex + k]].position;
        EXPECT_GT(p.x, 170.0f);
        EXPECT_LT(p.x, 370.0f);
        EXPECT_GT(p.y, 430.0f);
        EXPECT_LT(p.y, 530.0f);
    }
}

TEST(CanvasItems, AnchorsBecomeAlignmentsAndLinesStayBroken) {
    struct Case {
        TextAnchor anchor;
        TextAlignH h;
        TextAlignV v;
    };
    const Case cases[] = {{TextAnchor::UpperLeft, TextAlignH::Left, TextAlignV::Top},
                          {TextAnchor::MiddleCenter, TextAlignH::Center, TextAlignV::Middle},
                          {TextAnchor::LowerRight, TextAlignH::Right, TextAlignV::Bottom},
                          {TextAnchor::UpperCenter, TextAlignH::Center, TextAlignV::Top}};
    for (const Case& c : cases) {
        UiDrawItem in;
        in.kind = UiDrawKind::Text;
        in.rect = Rect(10, 20, 100, 40);
        // Given in the same space as the rect, the pivot comes out as a fraction of it: (60 - 10)
        // / 100 = 0.5 and (40 - 20) / 40 = 0.5.
        in.pivot = {60, 40};
        in.lines = {"one", "two"};
        in.fontSize = 20;
        // The height is absolute here but relative in the result: one and a half times the font's
        // own height at this size must come back as a spacing of 1.5.
        in.lineHeight = Font::Default()->LineHeight(20) * 1.5f;
        in.alignment = c.anchor;
        const UIDrawItem out = ToDrawItem(in);
        ASSERT_TRUE(out.text);
        EXPECT_EQ(out.text->alignH, c.h);
        EXPECT_EQ(out.text->alignV, c.v);
        // The lines arrive already broken, so they are joined by newlines and wrapping stays off;
        // wrapping again could break them in other places.
        EXPECT_EQ(out.text->text, "one\ntwo");
        EXPECT_FALSE(out.text->wrap);
        EXPECT_NEAR(out.text->lineSpacing, 1.5f, 1e-5f);
        EXPECT_EQ(out.pivot, Vector2(0.5f, 0.5f));
    }
}

TEST(CanvasItems, FilledImagesKeepTheirShownPart) {
    UiDrawItem in;
    in.rect = Rect(0, 0, 50, 10);
    in.uvRect = Rect(0, 0, 0.25f, 1);
    in.sprite = Sprite::FromTexture(Texture::White());
    const UIDrawItem out = ToDrawItem(in);
    EXPECT_EQ(out.uvRect, Vector4(0, 0, 0.25f, 1));
    EXPECT_EQ(out.sprite, in.sprite);
    EXPECT_TRUE(out.drawImage);
}

// The window's list goes by place: a slot that turns into an image and back into a text (a
// notice shown before it and gone) finds a text with its memory, and draws what a fresh one does.
TEST(CanvasItems, ASlotTurningToAnImageAndBackKeepsTextMemory) {
    UiDrawItem text;
    text.kind = UiDrawKind::Text;
    text.rect = Rect(0, 0, 300, 40);
    // Too long for the buffer inside a std::string, so the joined text has a heap block whose
    // address can be compared after the slot has been an image.
    text.lines = {"a line long enough to live on the heap", "and a second one"};
    text.fontSize = 20;
    UiDrawItem image;
    image.rect = Rect(0, 0, 50, 10);
    UIDrawItem slot;
    ToDrawItem(text, slot);
    ASSERT_TRUE(slot.text);
    const char* memory = slot.text->text.data();
    ToDrawItem(image, slot);
    EXPECT_FALSE(slot.text);
    EXPECT_TRUE(slot.drawImage);
    ToDrawItem(text, slot);
    ASSERT_TRUE(slot.text);
    EXPECT_EQ(slot.text->text.data(), memory);
    // A one-off conversion is the reference: nothing of the image, such as its 50 by 10 rect, may
    // linger in the reused slot.
    const UIDrawItem fresh = ToDrawItem(text);
    EXPECT_EQ(slot.text->text, fresh.text->text);
    EXPECT_EQ(slot.text->fontSize, fresh.text->fontSize);
    EXPECT_EQ(slot.text->lineSpacing, fresh.text->lineSpacing);
    EXPECT_EQ(slot.rect, fresh.rect);
    EXPECT_FALSE(slot.drawImage);
}

TEST_F(CanvasRenderingTest, TheInterfaceMeasuresWithTheRenderersFont) {
    InstallFontMetrics();
    EXPECT_FLOAT_EQ(TextMeasure::Width("Ranking", 24),
                    Font::Default()->MeasureText("Ranking", 24).x);
    EXPECT_FLOAT_EQ(TextMeasure::LineHeight(24), Font::Default()->LineHeight(24));
}

TEST_F(CanvasRenderingTest, WindowEventsBecomeInputState) {
    InputBridge bridge;
    PlatformEvent key;
    key.type = PlatformEventType::KeyDown;
    key.key = PlatformKey::LeftArrow;
    bridge.OnPlatformEvent(key);
    PlatformEvent touch;
    touch.type = PlatformEventType::FingerDown;
    // 2 to the power of 40 does not fit in 32 bits; an id narrowed on the way would arrive as 0.
    touch.fingerId = 1LL << 40;
    touch.position = {100, 200};
    bridge.OnPlatformEvent(touch);
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1LL << 40);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
    // No KeyUp was sent for the arrow key, so losing the focus has to be what lets it go.
    PlatformEvent lost;
    lost.type = PlatformEventType::FocusLost;
    bridge.OnPlatformEvent(lost);
    StepFrames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
}

using testing_support::WarmLog;

// A tag that swaps in a wider badge later.
struct SwapsBadge : Component, LaterSprites {
    std::shared_ptr<Sprite> wide;
    void CollectLaterSprites(std::vector<std::shared_ptr<Sprite>>& out) const override {
        out.push_back(wide);
    }
};

// Makes a new texture per call, so a check by texture address cannot mistake one sprite for
// another.
std::shared_ptr<Sprite> PlainSprite(const char* name) {
    return Sprite::FromTexture(std::make_shared<Texture>(8, 8, name), name);
}

// What shows only later (a panel hidden at load, a pooled popup, a badge swapped in, a counter
// that bumps, the first burst) is made on the scene's first frame; showing it later in play makes
// nothing new and lays out no new glyph.
TEST_F(CanvasRenderingTest, TheFirstFrameWarmsWhatIsShownOnlyLater) {
    auto log = std::make_unique<WarmLog>();
    // Taken before the pointer is moved into the renderer, which owns the log from then on; the
    // reference holds while that backend lives.
    WarmLog& warm = *log;
    render->SetBackend(std::move(log));
    GameObject& canvas = MakeCanvas("canvas");
    GameObject& panel = MakeImage(canvas, "panel", {0, 0}, {300, 100});
    auto card = PlainSprite("card");
    panel.GetComponent<Image>()->SetSprite(card);
    auto& swaps = panel.AddComponent<SwapsBadge>();
    swaps.wide = PlainSprite("wide badge");
    GameObject& label = scene().CreateGameObject("label", &panel.transform());
    Place(label, {0, 0}, {300, 100});
    Text& text = label.AddComponent<Text>();
    text.SetFontSize(30);
    // With font size 30 this spans 30 * 0.5 = 15 to 30 * 2 = 60, the sizes whose atlases are
    // checked below.
    text.SetScaleRange(0.5f, 2.0f);
    // Hidden before the first frame, and the label with it as its child, so neither gets warmed
    // merely by being drawn.
    panel.SetActive(false);
    GameObject& popup = scene().CreateGameObject("popup");
    auto& world = popup.AddComponent<TextMesh>();
    world.SetFontSize(33);
    popup.SetActive(false);
    StepFrames(1);

    EXPECT_TRUE(warm.Warmed(card->texture.get()));
    EXPECT_TRUE(warm.Warmed(swaps.wide->texture.get()));
    for (int size : {15, 30, 44, 60})
        EXPECT_TRUE(warm.Warmed(Font::Default()->AtlasTexture(size).get())) << size;
    EXPECT_TRUE(warm.Warmed(Font::Default()->AtlasTexture(33).get()));
    for (const auto& [name, texture] : ParticleMaterial()->properties().textures())
        EXPECT_TRUE(warm.Warmed(texture.get())) << name;

    // The versions after warming are the baseline, size 15 at index 0; a later difference means
    // that an atlas was changed during play.
    std::vector<uint32_t> versions;
    for (int size = 15; size <= 60; ++size)
        versions.push_back(Font::Default()->AtlasTexture(size)->version());
    panel.SetActive(true);
    text.SetText("2nd place \u00b7 #3 {Best: 1,204}");
    popup.SetActive(true);
    world.SetText("+25");
    // These come to sizes 15, 24, 39 and 60, so sizes other than the ones probed above are shown
    // too.
    for (float scale : {0.5f, 0.8f, 1.3f, 2.0f}) {
        label.transform().SetLocalScale(Vector3(scale));
        StepFrames(1);
    }
    for (int size = 15; size <= 60; ++size)
        EXPECT_EQ(Font::Default()->AtlasTexture(size)->version(),
                  versions[static_cast<size_t>(size - 15)])
            << size;
    EXPECT_TRUE(warm.after.empty());
}

}  // namespace
}  // namespace engine::platform
