#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/fx/particle_system.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/demo_scene.h"
#include "engine/render/font.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/text_mesh.h"
#include "engine/render/tube_renderer.h"
#include "scene_fixture.h"
#include "warm_log.h"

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

// The lists the frame draws from stay in order of enabling, each entry once, however renderers
// and shadows come and go: disabled, enabled twice, deactivated with their object, destroyed
// enabled or disabled.
TEST_F(RenderSystemTest, RenderersAndShadowsAreListedOnceInOrderOfEnabling) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < 6; ++i) {
        GameObject& go = Cube("cube", {0, 0, 0}, nullptr);
        go.AddComponent<BlobShadow>();
        objects.push_back(&go);
    }
    const auto renderer = [&](int i) { return objects[i]->GetComponent<Renderer>(); };
    const auto shadow = [&](int i) { return objects[i]->GetComponent<BlobShadow>(); };
    renderer(1)->SetEnabled(false);
    shadow(1)->SetEnabled(false);
    renderer(1)->SetEnabled(true);  // now the last
    renderer(1)->SetEnabled(true);
    renderer(2)->OnEnable();  // enabled twice over
    objects[3]->SetActive(false);
    scene().DestroyImmediate(*objects[4]);
    shadow(5)->SetEnabled(false);
    scene().DestroyImmediate(*objects[5]);
    objects[3]->SetActive(true);
    EXPECT_EQ(Renderer::allRenderers(),
              (std::vector<Renderer*>{renderer(0), renderer(2), renderer(1), renderer(3)}));
    EXPECT_EQ(BlobShadow::allShadows(),
              (std::vector<BlobShadow*>{shadow(0), shadow(2), shadow(3)}));
}

// Leavers leave holes that are closed later (on reading, at half the list, before it grows), so
// the order must survive long runs of leaving and coming back between reads, against a plain
// list that erases each leaver at once.
TEST_F(RenderSystemTest, ListsKeepTheirOrderThroughBatchesOfLeavingBetweenReads) {
    constexpr int kCount = 90;
    std::vector<GameObject*> objects;
    for (int i = 0; i < kCount; ++i) {
        GameObject& go = Cube("cube", {0, 0, 0}, nullptr);
        go.AddComponent<BlobShadow>();
        objects.push_back(&go);
    }
    std::vector<Renderer*> want;
    std::vector<BlobShadow*> wantShadows;
    for (GameObject* go : objects) {
        want.push_back(go->GetComponent<Renderer>());
        wantShadows.push_back(go->GetComponent<BlobShadow>());
    }
    uint32_t state = 12345;
    const auto next = [&state](int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    };
    // Batches from a few to most of the list, read after each; the largest cross every way of
    // closing the holes.
    for (const int batch : {3, 40, 80, 7, 150, 1, 60}) {
        for (int k = 0; k < batch; ++k) {
            GameObject& go = *objects[static_cast<size_t>(next(kCount))];
            Renderer* r = go.GetComponent<Renderer>();
            BlobShadow* s = go.GetComponent<BlobShadow>();
            go.SetActive(!go.activeSelf());
            if (go.activeSelf()) {
                want.push_back(r);
                wantShadows.push_back(s);
            } else {
                want.erase(std::find(want.begin(), want.end(), r));
                wantShadows.erase(std::find(wantShadows.begin(), wantShadows.end(), s));
            }
        }
        ASSERT_EQ(Renderer::allRenderers(), want) << "after a batch of " << batch;
        ASSERT_EQ(BlobShadow::allShadows(), wantShadows) << "after a batch of " << batch;
    }
    // Coming and going with nobody reading never grows the list past the room it had: holes are
    // closed first, so a steady frame allocates nothing here.
    for (GameObject* go : objects)
        go->SetActive(true);
    const size_t room = Renderer::allRenderers().capacity();
    for (int k = 0; k < 2000; ++k) {
        GameObject& go = *objects[static_cast<size_t>(next(kCount))];
        go.SetActive(false);
        go.SetActive(true);
    }
    EXPECT_EQ(Renderer::allRenderers().capacity(), room);
    EXPECT_EQ(Renderer::allRenderers().size(), static_cast<size_t>(kCount));
}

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

TEST_F(RenderSystemTest, AChangedTubeIsRebuiltAndDrawnOnlyOnceACameraSeesIt) {
    Camera& cam = LookingAlongZ();
    auto tube = [&](const char* name, float z) -> TubeRenderer& {
        auto& t = scene().CreateGameObject(name).AddComponent<TubeRenderer>();
        t.SetPoints({{-1, 0, z}, {0, 0.5f, z}, {1, 0, z}});
        return t;
    };
    TubeRenderer& ahead = tube("ahead", 10.0f);
    TubeRenderer& behind = tube("behind", -10.0f);
    StepFrames(1);
    EXPECT_EQ(ahead.rebuildCount(), 1u);
    EXPECT_EQ(behind.rebuildCount(), 0u);
    ASSERT_EQ(View().commands.size(), 1u);
    EXPECT_EQ(View().commands[0].mesh, ahead.renderMesh());

    // Changed again while out of view: its old mesh is not drawn either.
    behind.SetPoints({{-1, 0, -10}, {1, 0, -10}});
    cam.transform().SetEulerAngles({0, 180, 0});
    StepFrames(1);
    EXPECT_EQ(behind.rebuildCount(), 1u);
    EXPECT_EQ(behind.mesh().vertexCount(), TubeRenderer::VertexCount(2, behind.edges(), true));
    ASSERT_EQ(View().commands.size(), 1u);
    EXPECT_EQ(View().commands[0].mesh, behind.renderMesh());

    // Off, every changed tube is rebuilt whether seen or not.
    _render->buildOnlySeen = false;
    ahead.SetPoints({{-2, 0, 10}, {2, 0, 10}});
    StepFrames(1);
    EXPECT_EQ(ahead.rebuildCount(), 2u);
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

TEST_F(RenderSystemTest, LiveParticlesDrawAsCameraFacingQuadsInTheTransparentPass) {
    Camera& cam = LookingAlongZ();
    cam.transform().SetEulerAngles({20, 30, 0});
    const Vector3 ahead = cam.transform().forward();
    auto glass = std::make_shared<Material>(Shader::Find("Lit/Transparent"));
    Cube("near glass", ahead * 4.0f, glass);
    Cube("wall", ahead * 30.0f, nullptr);
    auto burst = [&](const char* name, const Vector3& at) -> ParticleSystem& {
        GameObject& go = scene().CreateGameObject(name);
        go.transform().SetPosition(at);
        ParticleSystem& ps = go.AddComponent<ParticleSystem>();
        ps.burstCount = 5;
        ps.startColor = Color(1, 0, 1, 1);
        ps.Play();
        return ps;
    };
    ParticleSystem& shown = burst("shown", ahead * 12.0f);
    burst("behind", ahead * -12.0f);
    burst("disabled", ahead * 12.0f).SetEnabled(false);
    StepFrames(3);

    // Wall, then the sparks (farther), then the nearer glass: one draw for the whole burst.
    ASSERT_EQ(View().commands.size(), 3u);
    const DrawCommand& d = View().commands[1];
    EXPECT_EQ(d.mesh, nullptr);
    EXPECT_EQ(View().commands[2].material, glass.get());
    EXPECT_EQ(_render->lastStats().culled, 1);
    ASSERT_EQ(shown.particles().size(), 5u);
    ASSERT_EQ(d.indexCount, 30u);
    ASSERT_EQ(View().particleVertices.size(), 20u);
    for (size_t i = 0; i < 5; ++i) {
        const Particle& p = shown.particles()[i];
        const ParticleVertex* q = &View().particleVertices[i * 4];
        const Vector3 across = q[1].position - q[0].position,
                      upward = q[3].position - q[0].position;
        EXPECT_NEAR(glm::dot(across, ahead), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(upward, ahead), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(across), shown.SizeOf(p), 1e-4f);
        EXPECT_LT(shown.SizeOf(p), shown.startSize);  // shrinking over life
        EXPECT_EQ(q[2].color, shown.ColorOf(p));
        EXPECT_LT(q[2].color.a, 1.0f);  // fading over life
        EXPECT_NEAR(glm::length((q[0].position + q[2].position) * 0.5f - p.position), 0.0f, 1e-4f);
    }

    StepSeconds(1.0f);  // every particle has lived its life
    EXPECT_EQ(View().commands.size(), 2u);
    EXPECT_TRUE(View().particleIndices.empty());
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

using testing_support::WarmLog;

// The first frame of a scene makes what later first draws would: every built-in shader, every
// renderer's mesh and textures, and the printable glyphs of world text; later frames warm
// nothing more until another scene loads.
TEST_F(RenderSystemTest, TheFirstFrameOfASceneWarmsWhatPlayWillDraw) {
    auto log = std::make_unique<WarmLog>();
    WarmLog& warm = *log;
    _render->SetBackend(std::move(log));
    LookingAlongZ();
    auto lit = std::make_shared<Material>(Shader::Find("Lit"));
    GameObject& cube = Cube("cube", {0, 0, 10}, lit);
    GameObject& label = scene().CreateGameObject("label");
    auto& text = label.AddComponent<TextMesh>();
    text.SetFontSize(40);
    text.SetText("7");
    StepFrames(1);
    for (const auto& shader : Shader::BuiltIns())
        EXPECT_TRUE(warm.Warmed(shader.get())) << shader->name();
    EXPECT_TRUE(warm.Warmed(cube.GetComponent<MeshRenderer>()->renderMesh()));
    EXPECT_TRUE(warm.Warmed(text.renderMesh()));
    EXPECT_TRUE(warm.Warmed(Font::Default()->AtlasTexture(40).get()));
    // A score written later in play needs no new glyph: the atlas stays as it was.
    const uint32_t atlasVersion = Font::Default()->AtlasTexture(40)->version();
    text.SetText("Player 1234 {x}");
    StepFrames(2);
    EXPECT_EQ(Font::Default()->AtlasTexture(40)->version(), atlasVersion);
    EXPECT_TRUE(warm.after.empty());
}

}  // namespace
}  // namespace engine
