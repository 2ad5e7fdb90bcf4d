/*
 * Checks the tube mesh that TubeRenderer sweeps along a list of points: its counts, shape, frames
 * and texture coordinates, and when it is rebuilt. Setters only mark the tube dirty; mesh(),
 * RebuildIfDirty() or a rendered frame that sees the tube then builds it, and rebuildCount() tells
 * how often. The rings come first in the vertex list, edges + 1 vertices for each point, and the
 * caps after them; many tests index by that layout. Later tests cover what memory is kept, reused
 * or given back.
 */
#include "engine/render/tube_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "scene_fixture.h"

namespace engine {
namespace {

// Rendering is off unless a test turns it on, which matters to the tests of reserved room and of
// headless frames.
class TubeRendererTest : public testing_support::SceneFixture {
protected:
    TubeRenderer& MakeTube(int edges = 8, bool caps = true, float radius = 0.1f) {
        auto& t = scene().CreateGameObject("tube").AddComponent<TubeRenderer>();
        t.SetEdges(edges);
        t.SetCaps(caps);
        t.SetRadius(radius);
        return t;
    }
};

// Evenly spaced points starting at the origin; n = 0 gives an empty list. Line(3) runs through z =
// 0, 0.5 and 1.
std::vector<Vector3> Line(size_t n, const Vector3& step = {0.0f, 0.0f, 0.5f}) {
    std::vector<Vector3> p;
    for (size_t i = 0; i < n; ++i)
        p.push_back(step * static_cast<float>(i));
    return p;
}

std::vector<Vector3> Helix(size_t n) {
    std::vector<Vector3> p;
    for (size_t i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) * 0.15f;
        p.push_back({std::cos(a), 0.05f * static_cast<float>(i), std::sin(a)});
    }
    return p;
}

TEST_F(TubeRendererTest, FewerThanTwoPointsDrawNothing) {
    auto& tube = MakeTube();
    for (size_t n : {0u, 1u}) {
        tube.SetPoints(Line(n));
        EXPECT_EQ(tube.mesh().vertexCount(), 0u) << n << " points";
        EXPECT_EQ(tube.mesh().indexCount(), 0u);
        EXPECT_EQ(tube.renderMesh(), nullptr);
    }
    // Emptying a drawn tube removes it.
    tube.SetPoints(Line(5));
    // Calling mesh() here makes sure the tube was really built before it is emptied; otherwise the
    // check below would pass on a mesh that never existed.
    EXPECT_NE(tube.mesh().indexCount(), 0u);
    tube.SetPoints(std::span<const Vector3>());
    EXPECT_EQ(tube.mesh().indexCount(), 0u);
    EXPECT_EQ(tube.renderMesh(), nullptr);
}

TEST_F(TubeRendererTest, TwoPointsDrawOneCappedSegmentOfTheGivenRadius) {
    auto& tube = MakeTube(6, true, 0.25f);
    tube.SetPoints({{0, 0, 0}, {0, 0, 2}});
    const Mesh& m = tube.mesh();
    // Each ring has 7 vertices for 6 edges, as the first is repeated at the seam, and each cap has
    // a ring of its own plus one: 14 + 16 = 30. The sides take 6 quads of 6 indices and the caps 6
    // triangles each: 36 + 36 = 72.
    EXPECT_EQ(m.vertexCount(), 2u * 7 + 2u * 8);
    EXPECT_EQ(m.indexCount(), 6u * 6 + 2u * 6 * 3);
    // The tube runs along z, so the distance from the axis is the hypotenuse of x and y. Cap
    // vertices follow from index 14 and are left out, as not all of them need lie on the radius.
    for (size_t i = 0; i < 14; ++i) {  // the two rings
        const Vector3 p = m.vertices()[i].position;
        EXPECT_NEAR(std::hypot(p.x, p.y), 0.25f, 1e-5f);
        EXPECT_TRUE(p.z == 0.0f || p.z == 2.0f);
    }
    EXPECT_NE(tube.renderMesh(), nullptr);
}

struct CountCase {
    size_t points;
    int edges;
    bool caps;
};

class TubeCounts : public TubeRendererTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(TubeCounts, VertexAndIndexCountsFollowPointsAndEdges) {
    const CountCase c = GetParam();
    auto& tube = MakeTube(c.edges, c.caps);
    tube.SetPoints(Helix(c.points));
    // One column more than edges, because the seam vertex is stored twice: same place, different
    // texture coordinate.
    const size_t cols = static_cast<size_t>(c.edges) + 1;
    const size_t capVerts = c.caps ? 2 * (cols + 1) : 0;
    const size_t capIdx = c.caps ? 2 * static_cast<size_t>(c.edges) * 3 : 0;
    EXPECT_EQ(tube.mesh().vertexCount(), c.points * cols + capVerts);
    // One quad, two triangles, for each edge of each segment, and n points make n - 1 segments.
    // For 3 points, 8 edges and caps: 2 * 8 * 6 + 48 = 144 indices and 27 + 20 = 47 vertices.
    EXPECT_EQ(tube.mesh().indexCount(), (c.points - 1) * c.edges * 6 + capIdx);
    EXPECT_EQ(tube.mesh().vertexCount(), TubeRenderer::VertexCount(c.points, c.edges, c.caps));
    for (uint32_t i : tube.mesh().indices())
        ASSERT_LT(i, tube.mesh().vertexCount());
}

// From the smallest tube, one segment with three sides, to long ones of 257 and 1000 points, with
// caps and without.
INSTANTIATE_TEST_SUITE_P(Shapes, TubeCounts,
                         ::testing::Values(CountCase{2, 3, false}, CountCase{3, 8, true},
                                           CountCase{257, 8, true}, CountCase{1000, 8, false},
                                           CountCase{10, 16, true}));

TEST_F(TubeRendererTest, SidesFaceOutward) {
    auto& tube = MakeTube(8, false);
    tube.SetPoints(Helix(40));
    const Mesh& m = tube.mesh();
    const auto& v = m.vertices();
    const auto& idx = m.indices();
    // The winding gives each triangle a geometric normal through the cross product; it must point
    // the same way as the vertex normals. Only the sign counts, so the three normals are summed
    // and not averaged.
    for (size_t t = 0; t < idx.size(); t += 3) {
        const Vector3 a = v[idx[t]].position, b = v[idx[t + 1]].position,
                      c = v[idx[t + 2]].position;
        const Vector3 n = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
        ASSERT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << "triangle " << t / 3;
    }
}

// The ring's first vertex direction at each point: the frame's normal.
std::vector<Vector3> RingNormals(const Mesh& m, size_t points, int edges) {
    std::vector<Vector3> out;
    // With 8 edges, ring i starts at vertex 9 * i.
    for (size_t i = 0; i < points; ++i)
        out.push_back(m.vertices()[i * (edges + 1)].normal);
    return out;
}

TEST_F(TubeRendererTest, FramesAreCarriedWithoutTwistOrKinks) {
    auto& tube = MakeTube(8, false);
    const auto points = Helix(300);
    tube.SetPoints(points);
    const auto normals = RingNormals(tube.mesh(), points.size(), 8);
    // The two end points are skipped because the bisector below needs a segment on either side.
    // The helix's heading turns by less than 8.6 degrees a point, so the limit of 12 leaves little
    // room for added twist.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        // Rings turn with the curve only: consecutive frames stay within a few degrees.
        EXPECT_GT(glm::dot(normals[i], normals[i - 1]), std::cos(glm::radians(12.0f))) << i;
        // Each ring is perpendicular to the bisector of its two segments (no kink at joints).
        const Vector3 t = glm::normalize(glm::normalize(points[i + 1] - points[i]) +
                                         glm::normalize(points[i] - points[i - 1]));
        EXPECT_NEAR(glm::dot(normals[i], t), 0.0f, 1e-4f) << i;
        // Unit length all along, though rounding is only taken out every few rings.
        EXPECT_NEAR(glm::length(normals[i]), 1.0f, 1e-5f) << i;
    }
}

TEST_F(TubeRendererTest, AStraightTubeKeepsOneFrame) {
    auto& tube = MakeTube(8, false);
    // A slanted direction, so that the frame isn't helped by lining up with an axis.
    tube.SetPoints(Line(50, {0.3f, 0.1f, 0.2f}));
    const auto normals = RingNormals(tube.mesh(), 50, 8);
    for (const Vector3& n : normals)
        EXPECT_NEAR(glm::dot(n, normals[0]), 1.0f, 1e-5f);
}

TEST_F(TubeRendererTest, AClosedRingMeetsItselfWithoutCapsOrSeamTwist) {
    auto& tube = MakeTube(8, true);
    std::vector<Vector3> ring;
    for (int i = 0; i < 64; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 64.0f;
        ring.push_back({std::cos(a) * 5.0f, 1.4f, std::sin(a) * 5.0f});
    }
    // An exact copy of the first point closes the ring; working out the angle for i = 64 would
    // miss it by a rounding error.
    ring.push_back(ring.front());
    tube.SetPoints(ring);
    const Mesh& m = tube.mesh();
    EXPECT_EQ(m.vertexCount(), ring.size() * 9);  // no caps on a closed ring
    // The last ring starts at vertex 64 * 9 = 576.
    const size_t last = (ring.size() - 1) * 9;
    // Vertices are compared column by column. Two rings on the same circle but turned against each
    // other would look closed and still fail here, since the twist would show at the seam.
    for (size_t j = 0; j < 9; ++j)
        EXPECT_LT(glm::distance(m.vertices()[j].position, m.vertices()[last + j].position), 1e-4f);
}

TEST_F(TubeRendererTest, RepeatedPointsAndHairpinsStayFinite) {
    auto& tube = MakeTube(8, true);
    // Repeats at the start, in the middle and at the end give segments of no length, which can't
    // be normalized, and the way back from z = 1 to 0 reverses the direction completely, which
    // leaves no bisector.
    tube.SetPoints({{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}});
    for (const MeshVertex& v : tube.mesh().vertices()) {
        ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
                    std::isfinite(v.position.z));
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    tube.SetPoints({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});  // no direction at all
    for (const MeshVertex& v : tube.mesh().vertices())
        ASSERT_TRUE(std::isfinite(v.position.x));
}

TEST_F(TubeRendererTest, ARepeatedPointAnywhereKeepsEveryRingWhole) {
    // Lengths and directions are worked out four segments at a time and the rest one by one, so
    // the repeat goes through every place of a group and of the remainder.
    const auto curve = Helix(10);
    for (size_t k = 0; k < curve.size(); ++k) {
        auto points = curve;
        // The copy goes in before point k, so points k and k + 1 are now equal and segment k has
        // no length. The list has 11 points, hence 99 vertices.
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(k), curve[k]);
        auto& tube = MakeTube(8, false);
        tube.SetPoints(points);
        const auto& v = tube.mesh().vertices();
        ASSERT_EQ(v.size(), points.size() * 9);
        for (size_t i = 0; i < v.size(); ++i) {
            ASSERT_TRUE(std::isfinite(v[i].position.x) && std::isfinite(v[i].position.y) &&
                        std::isfinite(v[i].position.z))
                << "repeat " << k << ", vertex " << i;
            ASSERT_NEAR(glm::length(v[i].normal), 1.0f, 1e-5f) << "repeat " << k;
        }
        // No length between the two copies: the texture does not move on.
        EXPECT_EQ(v[k * 9].uv.y, v[(k + 1) * 9].uv.y) << "repeat " << k;
        // The texture coordinate along the tube is the distance travelled, so the last ring must
        // hold the length of the whole path. Without caps the last vertex belongs to that ring.
        float length = 0.0f;
        for (size_t i = 1; i < points.size(); ++i)
            length += glm::distance(points[i], points[i - 1]);
        EXPECT_NEAR(v.back().uv.y, length, 1e-5f) << "repeat " << k;
    }
}

TEST_F(TubeRendererTest, RebuildsOncePerReplacementAndReusesItsBuffers) {
    auto& tube = MakeTube();
    eng().AddSystem<RenderSystem>();
    eng().SetRendering(true);
    // A camera back along -z that sees the whole helix: changed tubes are built when seen.
    GameObject& eye = scene().CreateGameObject("camera");
    eye.transform().SetPosition({0, 25, -80});
    eye.AddComponent<Camera>();
    tube.SetPoints(Helix(1000));
    StepFrames(1);
    EXPECT_EQ(tube.rebuildCount(), 1u);
    StepFrames(3);  // nothing replaced: nothing rebuilt
    EXPECT_EQ(tube.rebuildCount(), 1u);

    // Taken after the first build, to compare with the buffer and index version after the second.
    const MeshVertex* storage = tube.mesh().vertices().data();
    const uint32_t indexVersion = tube.mesh().indexVersion();
    // Nothing reads mesh() between the three calls, as that would build the tube each time and
    // spoil the count.
    for (int i = 0; i < 3; ++i)
        tube.SetPoints(Helix(1000));  // replaced thrice in one frame
    StepFrames(1);
    EXPECT_EQ(tube.rebuildCount(), 2u);
    EXPECT_EQ(tube.mesh().vertices().data(), storage);
    EXPECT_EQ(tube.mesh().indexVersion(), indexVersion);  // same topology, indices kept
}

TEST_F(TubeRendererTest, ReservedRoomTakesAGrowingListWithoutMovingTheMesh) {
    // Rendering has to be on before Reserve, or only the point list would get room and not the
    // mesh.
    eng().SetRendering(true);
    auto& tube = MakeTube();
    tube.Reserve(1000);
    EXPECT_GE(tube.reserved(), 1000u);
    tube.SetPoints(Helix(10));
    const MeshVertex* vertices = tube.mesh().vertices().data();
    const uint32_t* indices = tube.mesh().indices().data();
    // The last step fills the reserved room exactly.
    for (size_t n : {11u, 400u, 1000u}) {
        tube.SetPoints(Helix(n));
        EXPECT_EQ(tube.mesh().vertices().data(), vertices) << n << " points";
        EXPECT_EQ(tube.mesh().indices().data(), indices) << n << " points";
    }
    // What a reserved tube draws is what one without room draws.
    auto& plain = MakeTube();
    plain.SetPoints(Helix(1000));
    ASSERT_EQ(plain.mesh().vertexCount(), tube.mesh().vertexCount());
    // Exact comparison throughout: spare room may change where the data lies, never its values.
    EXPECT_EQ(plain.mesh().indices(), tube.mesh().indices());
    for (size_t i = 0; i < plain.mesh().vertexCount(); ++i) {
        const MeshVertex &a = plain.mesh().vertices()[i], &b = tube.mesh().vertices()[i];
        ASSERT_EQ(a.position, b.position) << i;
        ASSERT_EQ(a.normal, b.normal) << i;
        ASSERT_EQ(a.uv, b.uv) << i;
    }
}

TEST_F(TubeRendererTest, TubesBuiltInTurnsDrawAsEachDoesAlone) {
    // Every tube builds through the same working lists: another tube's edges, caps or longer
    // list in between must leave nothing behind.
    auto& a = MakeTube(8, true, 0.1f);
    auto& b = MakeTube(5, false, 0.3f);
    a.SetPoints(Helix(60));
    // A copy, not a reference: the next build of this tube writes over the same list.
    const std::vector<MeshVertex> alone = a.mesh().vertices();
    b.SetPoints(Helix(900));
    // Reading b's mesh is what builds it, and this has to happen between the two builds of a.
    ASSERT_GT(b.mesh().vertexCount(), 0u);
    // The same points again still mark the tube dirty, so a is truly built anew.
    a.SetPoints(Helix(60));
    const std::vector<MeshVertex>& again = a.mesh().vertices();
    ASSERT_EQ(again.size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i) {
        ASSERT_EQ(again[i].position, alone[i].position) << i;
        ASSERT_EQ(again[i].normal, alone[i].normal) << i;
        ASSERT_EQ(again[i].uv, alone[i].uv) << i;
    }
}

TEST_F(TubeRendererTest, HeadlessTubesKeepNoMeshRoomAndAReleasedOneGivesAllBack) {
    auto& tube = MakeTube();
    tube.Reserve(500);  // not rendering: the list's room only
    EXPECT_GE(tube.points().capacity(), 500u);
    EXPECT_EQ(tube.reserved(), 0u);
    eng().SetRendering(true);
    tube.SetPoints(Helix(20));
    // The room asked for while headless is remembered: 20 points are drawn, but the mesh gets
    // space for 500.
    EXPECT_GE(tube.reserved(), 500u);
    EXPECT_GT(tube.mesh().indexCount(), 0u);
    // Capacities, not only sizes, must fall to zero, as a cleared vector would keep its memory.
    tube.Release();
    EXPECT_EQ(tube.points().capacity(), 0u);
    EXPECT_EQ(tube.reserved(), 0u);
    EXPECT_EQ(tube.renderMesh(), nullptr);
    EXPECT_EQ(tube.mesh().vertices().capacity(), 0u);
    EXPECT_EQ(tube.mesh().indices().capacity(), 0u);
    // It can draw again.
    tube.SetPoints(Line(3));
    // Edges and caps outlive the release: 3 rings of 9 and 2 caps of 10 make 47 vertices.
    EXPECT_EQ(tube.mesh().vertexCount(), TubeRenderer::VertexCount(3, 8, true));
}

TEST_F(TubeRendererTest, HeadlessFramesLeaveTheMeshAloneUntilAsked) {
    auto& tube = MakeTube();
    tube.SetPoints(Line(4));
    StepFrames(2);  // not rendering
    // Counted before mesh() is called anywhere, since that call would build the tube itself.
    EXPECT_EQ(tube.rebuildCount(), 0u);
    // Called directly, it builds the changed tube although the scene has no camera and rendering
    // is off.
    RenderSystem::PrepareFrame();
    EXPECT_EQ(tube.rebuildCount(), 1u);
    EXPECT_EQ(tube.mesh().vertexCount(), TubeRenderer::VertexCount(4, 8, true));
}

TEST_F(TubeRendererTest, ChangingASettingRebuilds) {
    auto& tube = MakeTube(8, true, 0.1f);
    tube.SetPoints(Line(3));
    // Clears the flag left by the setup, so the checks below see only their own setter.
    tube.RebuildIfDirty();
    tube.SetRadius(0.1f);
    EXPECT_FALSE(tube.dirty());  // same value
    tube.SetRadius(0.3f);
    EXPECT_TRUE(tube.RebuildIfDirty());
    tube.SetEdges(2);  // clamped to a triangle
    EXPECT_EQ(tube.edges(), 3);
    // The count uses the clamped value: 3 rings of 4 and 2 caps of 5 make 22 vertices.
    EXPECT_EQ(tube.mesh().vertexCount(), TubeRenderer::VertexCount(3, 3, true));
}

}  // namespace
}  // namespace engine
