#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/demo_scene.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/text_mesh.h"
#include "engine/render/tube_renderer.h"
#include "scene_fixture.h"

namespace engine {
namespace {

class RenderSystemTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        _render = &eng().AddSystem<RenderSystem>();
        eng().SetRendering(true);
    }

    GameObject& Cube(const char* name, const Vector3& at, std::shared_ptr<Material> m) {
        GameObject& go = scene().CreateGameObject(name);
        go.transform().SetPosition(at);
        AddMeshRenderer(go, PrimitiveMeshes::Box(), std::move(m));
        return go;
    }

    Camera& LookingAlongZ() {
        GameObject& go = scene().CreateGameObject("cam");
        go.SetTag("MainCamera");
        return go.AddComponent<Camera>();
    }

    const CameraView& View() { return _render->lastFrame().cameras.at(0); }

    RenderSystem* _render = nullptr;
};

TEST_F(RenderSystemTest, TransparentDrawsAfterOpaqueAndFarToNear) {
    LookingAlongZ();
    auto opaque = std::make_shared<Material>(Shader::Find("Lit"));
    auto glass = std::make_shared<Material>(Shader::Find("Lit/Transparent"));
    Cube("near glass", {0, 0, 4}, glass);
    Cube("far glass", {0, 0, 20}, glass);
    Cube("wall", {0, 0, 30}, opaque);
    StepFrames(1);
    ASSERT_EQ(View().commands.size(), 3u);
    EXPECT_EQ(View().commands[0].material, opaque.get());
    EXPECT_GT(View().commands[1].viewDepth, View().commands[2].viewDepth);
    EXPECT_EQ(_render->lastStats().drawCalls, 3);
}

TEST_F(RenderSystemTest, DrawsOnlyEnabledVisibleRenderersInTheCameraMask) {
    Camera& cam = LookingAlongZ();
    auto m = std::make_shared<Material>();
    GameObject& shown = Cube("shown", {0, 0, 5}, m);
    GameObject& off = Cube("disabled", {0, 0, 6}, m);
    GameObject& hidden = Cube("inactive", {0, 0, 7}, m);
    Cube("behind", {0, 0, -5}, m);
    GameObject& masked = Cube("masked", {0, 0, 8}, m);
    off.GetComponent<MeshRenderer>()->SetEnabled(false);
    hidden.SetActive(false);
    masked.SetLayer(3);
    cam.cullingMask = ~(1u << 3);
    StepFrames(1);
    ASSERT_EQ(View().commands.size(), 1u);
    EXPECT_EQ(View().commands[0].mesh, shown.GetComponent<MeshFilter>()->mesh.get());
    EXPECT_EQ(_render->lastStats().culled, 1);
}

TEST_F(RenderSystemTest, CarriesTheLightAndPerRendererOverrides) {
    LookingAlongZ();
    GameObject& sun = scene().CreateGameObject("sun");
    sun.transform().SetEulerAngles({90, 0, 0});  // shining straight down
    sun.AddComponent<Light>().color = Color::red();
    GameObject& cube = Cube("cube", {0, 0, 5}, nullptr);
    MaterialPropertyBlock b;
    b.SetColor("_Color", Color::green());
    cube.GetComponent<MeshRenderer>()->SetPropertyBlock(b);
    StepFrames(1);
    const RenderFrame& f = _render->lastFrame();
    EXPECT_NEAR(f.lightDirection.y, 1.0f, 1e-5f);  // towards the light: up
    EXPECT_EQ(f.lightColor, Color::red());
    ASSERT_EQ(View().commands.size(), 1u);
    ASSERT_NE(View().commands[0].block, nullptr);
    EXPECT_EQ(View().commands[0].block->GetColor("_Color"), Color::green());
}

TEST_F(RenderSystemTest, HeadlessFramesDrawNothing) {
    LookingAlongZ();
    Cube("cube", {0, 0, 5}, nullptr);
    eng().SetRendering(false);
    StepFrames(2);
    EXPECT_EQ(_render->lastStats().drawCalls, 0);
}

TEST_F(RenderSystemTest, TheDemoSceneDrawsItsFourObjectsAndTheInterfaceList) {
    MakeEngine(PopulateDemoScene);
    _render = &eng().AddSystem<RenderSystem>();
    eng().SetRendering(true);
    _render->AddUIProvider([](UIDrawList& list) {
        UIDrawItem panel;
        panel.rect = {10, 10, 200, 80};
        panel.color = {0, 0, 0, 0.5f};
        panel.text = UIDrawText{};
        panel.text->text = "Score 12";
        list.Add(panel);
    });
    StepFrames(1);
    EXPECT_EQ(View().commands.size(), 4u);
    // The panel (white texture) and its text (glyph atlas): two batches.
    EXPECT_EQ(_render->lastStats().uiDrawCalls, 2);
    EXPECT_EQ(_render->lastStats().drawCalls, 6);
    EXPECT_EQ(_render->uiDrawList().size(), 1u);
    // The text is last among the drawn: transparent.
    EXPECT_TRUE(View().commands.back().material->transparent());
}

}  // namespace
}  // namespace engine
