/*
 * Checks that per-renderer colour overrides merge into the property block already on a renderer
 * and leave the shared material alone. The block is set first, recoloured through three helpers,
 * then read back and finally cleared.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/tube_renderer.h"
#include "scene_fixture.h"
#include "utils/color_utils.h"

namespace utils {
namespace {

using PropertyBlockTest = testing_support::SceneFixture;

TEST_F(PropertyBlockTest, ColourOverridesKeepOtherOverridesAndTheSharedMaterial) {
    auto& tube = scene().CreateGameObject("t").AddComponent<engine::TubeRenderer>();
    auto shared = std::make_shared<engine::Material>();
    shared->SetColor(engine::Color::white());
    tube.SetSharedMaterial(shared);

    engine::MaterialPropertyBlock block;
    // This unrelated value is planted before the colours: a helper that installed a fresh block
    // instead of extending the current one would lose the 2.0 checked below.
    block.SetFloat("_Glow", 2.0f);
    tube.SetPropertyBlock(block);
    ColorUtils::SetPropertyBlockColor(tube, engine::Color::red());
    ColorUtils::SetURPPropertyBlockColor(tube, engine::Color::green());
    ColorUtils::SetPropertyBlockColor(tube, "_Tint", engine::Color::blue());

    tube.GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_Color"), engine::Color::red());
    EXPECT_EQ(block.GetColor("_BaseColor"), engine::Color::green());
    EXPECT_EQ(block.GetColor("_Tint"), engine::Color::blue());
    EXPECT_EQ(block.GetFloat("_Glow"), 2.0f);
    EXPECT_EQ(shared->color(), engine::Color::white());

    ColorUtils::ClearPropertyBlock(tube);
    EXPECT_FALSE(tube.HasPropertyBlock());
}

}  // namespace
}  // namespace utils
