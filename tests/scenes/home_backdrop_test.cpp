// The home screen over the arena on real pixels: a pick-up lying half under the SETTINGS button
// (or under the difficulty button, or the how-to-play card) is not drawn at all, while one in
// the open is; the hidden one keeps its place and is drawn again once play begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "items/collectable.h"
#include "screen_fixture.h"
#include "screen_measure.h"
#include "ui/clear_under_controls.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using testing_support::At;
using testing_support::Box;
using testing_support::ScreenBox;

// The pick-ups' test colour, in no look, floor or interface; lit or shaded it stays purple.
bool IsMagenta(const Color& c) {
    return std::min(c.r, c.b) > 0.3f && c.g < 0.5f * std::min(c.r, c.b);
}

class HomeBackdropTest : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Open({540, 960}, 21);
        StepFrames(5);  // the first scatter of pick-ups and the loading overlay are done
    }

    // Where the floor is seen at a screen point.
    Vector3 FloorAt(Vector2 screen) {
        const engine::Ray ray = engine::Camera::main()->ScreenPointToRay({screen.x, screen.y, 0});
        return ray.GetPoint(-ray.origin.y / ray.direction.y);
    }
    // The `k`th pick-up lying in the arena, magenta, moved to the floor under a screen point.
    engine::GameObject& PickUpAt(size_t k, Vector2 screen) {
        engine::Transform& lying = *spawner().references.CollectableContainer;
        EXPECT_GT(lying.childCount(), k);
        engine::GameObject& go = lying.GetChild(k)->gameObject();
        auto magenta = std::make_shared<engine::Texture>(2, 2);
        for (int i = 0; i < 4; ++i)
            magenta->SetPixel(i % 2, i / 2, Color(1, 0, 1));
        go.GetComponent<items::Collectable>()->SetColor(magenta);
        go.transform().SetPosition(FloorAt(screen));
        return go;
    }
    static int MagentaIn(const engine::Texture& image, Box b) {
        int n = 0;
        for (float y = std::max(0.0f, b.y0); y < std::min(float(image.height()), b.y1); y += 1.0f)
            for (float x = std::max(0.0f, b.x0); x < std::min(float(image.width()), b.x1);
                 x += 1.0f)
                n += IsMagenta(At(image, {x, y}));
        return n;
    }
};

TEST_F(HomeBackdropTest, APickUpHalfUnderAButtonIsNotDrawnAndComesBackInPlay) {
    engine::GameObject* settings = scene().Find("HUD/Home/Settings");
    ASSERT_NE(settings, nullptr);
    const Box button = ScreenBox(*settings);
    // Its middle on the button's left edge: half under the button, half out on the floor.
    engine::GameObject& under = PickUpAt(0, {button.x0 + 4.0f, (button.y0 + button.y1) / 2});
    // Another in the open, left of the button and over the title.
    const Vector2 open{button.x0 / 3, button.y0 - 40.0f};
    PickUpAt(1, open);
    const Vector3 place = under.transform().position();
    StepFrames(1);
    const auto image = Picture("ta_home_backdrop.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";

    // Nothing of it round the button, not even the half that would lie on the open floor.
    const float reach = 60.0f;
    EXPECT_EQ(MagentaIn(*image, {button.x0 - reach, button.y0 - reach, button.x1, button.y1}), 0);
    EXPECT_GT(MagentaIn(*image, {open.x - reach, open.y - reach, open.x + reach, open.y + reach}),
              50)
        << "the pick-up in the open is drawn";
    auto* clear = scene().Find("HUD/Home")->GetComponent<ui::ClearUnderControls>();
    ASSERT_NE(clear, nullptr);
    EXPECT_GE(clear->hiddenCount(), 1u);

    // Only its drawing was off: in its place, and drawn again once the home screen goes.
    EXPECT_EQ(under.transform().position(), place);
    StartPlay();
    ASSERT_EQ(gm().State(), match::GameManager::STATES::GAME);
    for (const engine::Renderer* r : under.GetComponentsInChildren<engine::Renderer>())
        EXPECT_TRUE(r->enabled());
    EXPECT_EQ(clear->hiddenCount(), 0u);
}

}  // namespace
}  // namespace scenes
