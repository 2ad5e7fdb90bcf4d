/*
 * Tests how BuildUIGeometry turns a UIDrawList into vertices, indices and batches. Most tests fill
 * a list with items made by Box and Text, build into a fresh UIGeometry and compare positions,
 * texture coordinates, colours and batch boundaries. They index the vertices in groups of four per
 * quad, bottom-left corner first and top-right third, so they depend on the corner order of the
 * builder. The last test builds nothing and checks how the list itself reuses items from one frame
 * to the next.
 */
#include "engine/render/ui_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

UIDrawText Text(std::string text, int size = 14, TextAlignH h = TextAlignH::Left,
                TextAlignV v = TextAlignV::Top, Color color = Color::black()) {
    UIDrawText t;
    t.text = std::move(text);
    t.fontSize = size;
    t.alignH = h;
    t.alignV = v;
    t.color = color;
    return t;
}

// The rectangle is x, y, width and height, with y pointing up.
UIDrawItem Box(Vector4 rect, int order = 0) {
    UIDrawItem item;
    item.rect = rect;
    item.sortOrder = order;
    return item;
}

TEST(UIGeometry, AnImageIsOneQuadOverItsRectangle) {
    UIDrawList list;
    UIDrawItem item = Box({10, 20, 100, 50});
    item.color = Color::red();
    list.Add(item);
    UIGeometry g;
    BuildUIGeometry(list, g);
    // A failed ASSERT leaves the test here, so the indexing below cannot read past the end of an
    // empty result.
    ASSERT_EQ(g.vertices.size(), 4u);
    ASSERT_EQ(g.batches.size(), 1u);
    EXPECT_EQ(g.batches[0].texture, Texture::White());
    EXPECT_EQ(g.vertices[0].position, Vector2(10, 20));
    // Vertex 2 lies diagonally opposite vertex 0: 10 + 100 and 20 + 50.
    EXPECT_EQ(g.vertices[2].position, Vector2(110, 70));
    EXPECT_EQ(g.vertices[0].color, Color::red());
}

TEST(UIGeometry, SpritesMapTheirPixelRectangleWithTopRowsFirst) {
    auto tex = std::make_shared<Texture>(200, 100);
    auto sprite = Sprite::FromTexture(tex);
    sprite->rect = {50, 0, 100, 50};  // the top middle of the image
    UIDrawList list;
    UIDrawItem item = Box({0, 0, 10, 10});
    item.sprite = sprite;
    list.Add(item);
    UIGeometry g;
    BuildUIGeometry(list, g);
    // Bottom-left corner samples the bottom of the region, which is row 50 of 100.
    EXPECT_EQ(g.vertices[0].uv, Vector2(0.25f, 0.5f));
    // u runs from 50 / 200 = 0.25 to (50 + 100) / 200 = 0.75, and v is 0 at the top row of the
    // image.
    EXPECT_EQ(g.vertices[2].uv, Vector2(0.75f, 0.0f));
    EXPECT_EQ(g.batches[0].texture, tex);
}

TEST(UIGeometry, APartlyFilledImageShowsThatPartOfItsSprite) {
    auto tex = std::make_shared<Texture>(100, 100);
    UIDrawList list;
    UIDrawItem item = Box({0, 0, 30, 10});
    item.sprite = Sprite::FromTexture(tex);
    item.uvRect = {0.0f, 0.0f, 0.3f, 1.0f};  // the left 30 %, as a fill of 0.3 shows
    list.Add(item);
    // uvRect measures upward from the bottom of the sprite, while the built v runs downward from
    // the top. The lower edge at 0.5 gives v = 1 - 0.5, and the upper edge at 0.5 + 0.5 = 1 gives
    // v = 0.
    item.uvRect = {0.0f, 0.5f, 1.0f, 0.5f};  // the top half
    // The same local item is changed and added again, so the first quad keeps its 0.3 width only
    // if the list stored a copy.
    list.Add(item);
    UIGeometry g;
    BuildUIGeometry(list, g);
    EXPECT_EQ(g.vertices[0].uv, Vector2(0.0f, 1.0f));
    EXPECT_NEAR(g.vertices[2].uv.x, 0.3f, 1e-6f);
    EXPECT_EQ(g.vertices[2].uv.y, 0.0f);
    EXPECT_EQ(g.vertices[4].uv, Vector2(0.0f, 0.5f));  // bottom of the top half: row 50
    EXPECT_EQ(g.vertices[6].uv, Vector2(1.0f, 0.0f));
}

TEST(UIGeometry, RotationTurnsAboutThePivotCounterClockwise) {
    UIDrawList list;
    UIDrawItem item = Box({0, 0, 10, 10});
    // With the pivot in the bottom-left corner, that corner stays put and (10, 0) turns to (0,
    // 10). A clockwise turn would give (0, -10).
    item.pivot = {0, 0};
    item.rotation = 90.0f;
    list.Add(item);
    UIGeometry g;
    BuildUIGeometry(list, g);
    const Vector2 bottomRight = g.vertices[1].position;  // (10, 0) before turning
    EXPECT_NEAR(bottomRight.x, 0.0f, 1e-4f);
    EXPECT_NEAR(bottomRight.y, 10.0f, 1e-4f);
}

TEST(UIGeometry, SortOrderDecidesAndTiesKeepInsertionOrder) {
    UIDrawList list;
    // Each box carries its identity in its x position: 0 for front, 1 for a and 2 for b. The front
    // item is added first, so insertion order alone would fail the test.
    UIDrawItem front = Box({0, 0, 1, 1}, 5), a = Box({1, 0, 1, 1}, 0), b = Box({2, 0, 1, 1}, 0);
    list.Add(front);
    list.Add(a);
    list.Add(b);
    UIGeometry g;
    BuildUIGeometry(list, g);
    ASSERT_EQ(g.vertices.size(), 12u);
    EXPECT_EQ(g.vertices[0].position.x, 1.0f);
    EXPECT_EQ(g.vertices[4].position.x, 2.0f);
    EXPECT_EQ(g.vertices[8].position.x, 0.0f);
    EXPECT_EQ(g.batches.size(), 1u);  // one texture throughout: one draw
}

TEST(UIGeometry, TextIsLaidOutInsideItsRectangleAfterItsImage) {
    UIDrawList list;
    UIDrawItem button = Box({100, 200, 300, 60});
    button.text = Text("Play", 32, TextAlignH::Center, TextAlignV::Middle, Color::blue());
    list.Add(button);
    UIDrawItem label = Box({0, 0, 50, 20});
    // Without its image the label adds only glyph quads, so it accounts for one batch and not two.
    label.drawImage = false;
    label.text = Text("ok");
    list.Add(label);
    UIGeometry g;
    BuildUIGeometry(list, g);
    // The button's image, its text on the 32-pixel atlas, the label on the 14-pixel one.
    ASSERT_EQ(g.batches.size(), 3u);
    EXPECT_EQ(g.batches[0].texture, Texture::White());
    EXPECT_EQ(g.batches[1].indexCount, 4u * 6);  // P, l, a, y
    EXPECT_EQ(g.batches[2].indexCount, 2u * 6);
    // A batch is a range of the index buffer, so its vertices have to be reached through the
    // indices. The bounds are the button's rectangle: 100 + 300 = 400 and 200 + 60 = 260.
    for (uint32_t k = 0; k < g.batches[1].indexCount; ++k) {
        const UIVertex& v = g.vertices[g.indices[g.batches[1].firstIndex + k]];
        EXPECT_EQ(v.color, Color::blue());
        EXPECT_GE(v.position.x, 100.0f);
        EXPECT_LE(v.position.x, 400.0f);
        EXPECT_GE(v.position.y, 200.0f);
        EXPECT_LE(v.position.y, 260.0f);
    }
}

TEST(UIGeometry, InvisibleItemsAddNothing) {
    UIDrawList list;
    UIDrawItem clear = Box({0, 0, 10, 10});
    // The image is skipped for its clear colour and the text for its empty string. Neither may
    // leave an empty batch behind.
    clear.color = Color::clear();
    clear.text = Text("");
    list.Add(clear);
    UIGeometry g;
    BuildUIGeometry(list, g);
    EXPECT_TRUE(g.vertices.empty());
    EXPECT_TRUE(g.batches.empty());
}

// A list rebuilt each frame in the same order hands every item back the item it was last frame,
// so a text stays a text with its string's memory and an image stays an image.
TEST(UIGeometry, AReusedItemIsTheOneInTheSamePlaceLastFrame) {
    UIDrawList list;
    const auto caption = [&list](const char* text) {
        UIDrawItem& item = list.AddReused();
        // A reused item may still hold last frame's text. Emplacing over it would build a new
        // string and lose the buffer whose address is compared below.
        if (!item.text)
            item.text.emplace();
        item.text->text.assign(text);
    };
    const auto frame = [&] {
        list.Clear();
        caption("a caption long enough for the heap");
        list.AddReused().text.reset();
        caption("another caption that lives on the heap");
    };
    frame();
    // The captions are too long for the usual small-string storage, so data() points to the heap
    // and an equal address on the next frame means that the buffer was kept.
    const char* first = list.items()[0].text->text.data();
    const char* last = list.items()[2].text->text.data();
    frame();
    // Reading through an empty optional is undefined, so the test stops here if either text is
    // gone.
    ASSERT_TRUE(list.items()[0].text && list.items()[2].text);
    EXPECT_EQ(list.items()[0].text->text.data(), first);
    EXPECT_EQ(list.items()[2].text->text.data(), last);
    EXPECT_FALSE(list.items()[1].text);
}

}  // namespace
}  // namespace engine
