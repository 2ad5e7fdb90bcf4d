/*
 * Builds text meshes in a bare scene and checks their geometry and draw state without a render
 * system or a window. The mesh is built on demand: a change of text, size or anchor is picked up
 * by the next call of mesh(), so the tests read bounds straight after a setter. Colour takes
 * another path, through the property block that PrepareForRender fills, and so needs no new
 * geometry.
 */
#include "engine/render/text_mesh.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "scene_fixture.h"

namespace engine {
namespace {

class TextMeshTest : public testing_support::SceneFixture {
protected:
    TextMesh& MakeText(const char* text) {
        auto& t = scene().CreateGameObject("text").AddComponent<TextMesh>();
        t.SetText(text);
        t.SetFontSize(20);
        return t;
    }
};

// Each case moves the anchor of the same text and reads the rebuilt bounds, so an anchor that
// failed to trigger a rebuild would show up from the second case on.
TEST_F(TextMeshTest, TheAnchorSitsOnTheObjectsOrigin) {
    TextMesh& t = MakeText("+7");
    struct Case {
        TextAnchor anchor;
        float x, y;  // which bound touches 0: -1 min, 0 centre, 1 max
    };
    const Case cases[] = {{TextAnchor::UpperLeft, -1, 1},
                          {TextAnchor::MiddleCenter, 0, 0},
                          {TextAnchor::LowerRight, 1, -1},
                          {TextAnchor::MiddleLeft, -1, 0}};
    for (const Case& c : cases) {
        t.SetAnchor(c.anchor);
        const Mesh& m = t.mesh();
        ASSERT_GT(m.vertexCount(), 0u);
        const Vector3 lo = m.boundsMin(), hi = m.boundsMax();
        // The slack grows with the text, since glyphs do not fill their advance or line height: a
        // text 1 wide and 1 high may be off by 0.2 across and 0.4 up.
        const float ex = 0.15f * (hi.x - lo.x) + 0.05f, ey = 0.35f * (hi.y - lo.y) + 0.05f;
        const float bx = c.x < 0 ? lo.x : c.x > 0 ? hi.x : (lo.x + hi.x) * 0.5f;
        const float by = c.y < 0 ? lo.y : c.y > 0 ? hi.y : (lo.y + hi.y) * 0.5f;
        EXPECT_NEAR(bx, 0.0f, ex) << static_cast<int>(c.anchor);
        // Glyph boxes sit inside the line box, so vertical bounds are looser.
        EXPECT_NEAR(by, 0.0f, ey) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextMeshTest, SizeScalesTheMeshAndColourChangesDoNotRebuild) {
    TextMesh& t = MakeText("Hi");
    // Taken as a number before the size changes, because the next mesh() call rebuilds the mesh
    // these bounds come from.
    const float w = t.mesh().boundsMax().x - t.mesh().boundsMin().x;
    t.SetCharacterSize(2.0f);
    EXPECT_TRUE(t.dirty());
    const float w2 = t.mesh().boundsMax().x - t.mesh().boundsMin().x;
    EXPECT_NEAR(w2, 2.0f * w, 1e-3f);
    t.color = Color::red();
    // The width read above has already cleared the flag set by the new size, so a set flag here
    // could only come from the colour.
    EXPECT_FALSE(t.dirty());
    t.PrepareForRender();
    ASSERT_NE(t.drawBlock(), nullptr);
    EXPECT_EQ(t.drawBlock()->GetColor("_Color"), Color::red());
    EXPECT_TRUE(t.drawBlock()->HasTexture("_MainTex"));
    // The shared text material is never touched.
    EXPECT_EQ(t.sharedMaterial()->color(), Color::white());
}

TEST_F(TextMeshTest, EmptyTextDrawsNothing) {
    TextMesh& t = MakeText("");
    t.PrepareForRender();
    EXPECT_EQ(t.renderMesh(), nullptr);
}

TEST_F(TextMeshTest, CameraFacingTurnsWithTheCamera) {
    TextMesh& t = MakeText("A");
    t.facing = TextFacing::Camera;
    GameObject& camObj = scene().CreateGameObject("cam");
    camObj.transform().SetEulerAngles({0, 90, 0});
    Camera& cam = camObj.AddComponent<Camera>();
    // With the camera turned by 90 degrees its right is no longer the world's x axis, so a matrix
    // that ignored the camera would fail. Column 0 is where the matrix sends +x; normalizing takes
    // out any scale.
    const Matrix4x4 m = t.RenderMatrix(cam);
    // The text's reading direction (+x) follows the camera's right.
    const Vector3 right = glm::normalize(Vector3(m[0]));
    EXPECT_NEAR(glm::dot(right, camObj.transform().right()), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
