/*
 * Checks how materials hold their settings and how a mesh renderer changes its look without
 * touching a material that others use. There are two ways to do that: a property block lays
 * overrides on top of the shared material, while asking for the renderer's own material swaps in a
 * private instance. The tests give two renderers one material, change the first, and confirm that
 * the shared material or the second renderer stays as it was.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_meshes.h"
#include "scene_fixture.h"

namespace engine {
namespace {

class MaterialTest : public testing_support::SceneFixture {
protected:
    MeshRenderer& MakeRenderer(std::shared_ptr<Material> m) {
        // A null material is allowed here; one test uses it to reach the default material.
        return AddMeshRenderer(scene().CreateGameObject("r"), PrimitiveMeshes::Box(), std::move(m));
    }
};

TEST_F(MaterialTest, StartsWhiteWithTheWhiteTexture) {
    Material m;
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_EQ(m.mainTexture(), Texture::White());
    EXPECT_EQ(m.shader()->name(), "Lit");
    EXPECT_FALSE(m.transparent());
    m.SetShader(Shader::Find("Unlit/Transparent"));
    EXPECT_TRUE(m.transparent());
    // A queue set on the material wins over the one its shader implies, so the material stops
    // being transparent while keeping the transparent shader.
    m.SetRenderQueue(RenderQueue::kGeometry);
    EXPECT_FALSE(m.transparent());
}

TEST_F(MaterialTest, PropertyBlocksOverridePerRendererAndLeaveTheSharedMaterialAlone) {
    auto shared = std::make_shared<Material>(nullptr, "Hair");
    shared->SetColor(Color::gray());
    auto tex = Texture::Checker(8, 2, Color::red(), Color::blue());
    MeshRenderer& a = MakeRenderer(shared);
    MeshRenderer& b = MakeRenderer(shared);

    MaterialPropertyBlock block;
    // With no block set on the renderer, the caller's block comes back empty.
    a.GetPropertyBlock(block);
    EXPECT_TRUE(block.isEmpty());
    block.SetColor("_Color", Color::red());
    block.SetTexture("_MainTex", tex);
    a.SetPropertyBlock(block);

    EXPECT_EQ(shared->color(), Color::gray());
    EXPECT_EQ(shared->mainTexture(), Texture::White());
    EXPECT_EQ(a.sharedMaterial(), shared);
    EXPECT_FALSE(a.hasMaterialInstance());
    ASSERT_NE(a.drawBlock(), nullptr);
    EXPECT_EQ(a.drawBlock()->GetColor("_Color"), Color::red());
    EXPECT_EQ(b.drawBlock(), nullptr);

    // Read, change one property, write back: the other override survives.
    MaterialPropertyBlock again;
    // Setting a block replaces the whole of the old one, so changing one property means reading
    // the current overrides first. Skipping this step would lose the texture.
    a.GetPropertyBlock(again);
    again.SetColor("_Color", Color::green());
    a.SetPropertyBlock(again);
    EXPECT_EQ(a.drawBlock()->GetColor("_Color"), Color::green());
    EXPECT_EQ(a.drawBlock()->GetTexture("_MainTex"), tex);
    EXPECT_EQ(shared->color(), Color::gray());

    // An empty block removes the overrides altogether and doesn't leave an empty set behind.
    a.SetPropertyBlock(MaterialPropertyBlock{});
    EXPECT_FALSE(a.HasPropertyBlock());
}

TEST_F(MaterialTest, MaterialMakesOneInstancePerRendererOnFirstUse) {
    auto shared = std::make_shared<Material>(nullptr, "Skin");
    MeshRenderer& a = MakeRenderer(shared);
    MeshRenderer& b = MakeRenderer(shared);
    // The first call makes the copy and later calls return that same object. From here on
    // sharedMaterial() gives the instance as well, so the original is reachable only through the
    // test's own pointer.
    Material& instance = a.material();
    EXPECT_EQ(&a.material(), &instance);
    EXPECT_NE(a.sharedMaterial(), shared);
    EXPECT_EQ(a.sharedMaterial().get(), &instance);
    EXPECT_EQ(instance.name(), "Skin (Instance)");
    EXPECT_NE(instance.id(), shared->id());

    auto tex = Texture::Checker(8, 2, Color::red(), Color::blue());
    instance.SetMainTexture(tex);
    EXPECT_EQ(a.renderMaterial().mainTexture(), tex);
    EXPECT_EQ(shared->mainTexture(), Texture::White());
    EXPECT_EQ(b.renderMaterial().mainTexture(), Texture::White());

    // A renderer without any material gets an instance of the default one.
    MeshRenderer& bare = MakeRenderer(nullptr);
    bare.material().SetColor(Color::red());
    // Without an instance, the red would have gone into the default material and shown up on every
    // renderer that uses it.
    EXPECT_EQ(Material::Default()->color(), Color::white());
}

TEST_F(MaterialTest, UnknownShaderNamesFallBackToLitWithOneLine) {
    LogCapture log;
    EXPECT_EQ(Shader::Find("Nope/Missing")->name(), "Lit");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace engine
