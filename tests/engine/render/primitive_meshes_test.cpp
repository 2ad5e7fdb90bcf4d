/*
 * Checks the generated shapes for sound geometry. One parameterised test builds each shape through
 * a stored function, then checks counts, normals, indices, triangle winding and bounds. The table
 * of cases supplies the sizes and the expected numbers. A separate test pins the direction in
 * which the quad faces.
 */
#include "engine/render/primitive_meshes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace engine {
namespace {

struct PrimitiveCase {
    std::string name;
    // A function and not a finished mesh, so that the shape is built inside the test that checks
    // it.
    std::function<std::shared_ptr<Mesh>()> make;
    size_t vertices, indices;  // 0: not pinned
    Vector3 boundsMin, boundsMax;
};

class PrimitiveMeshTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveMeshTest, IsWellFormedAndFacesOutward) {
    const PrimitiveCase& c = GetParam();
    const auto mesh = c.make();
    ASSERT_TRUE(mesh);
    if (c.vertices) {
        EXPECT_EQ(mesh->vertexCount(), c.vertices);
    }
    if (c.indices) {
        EXPECT_EQ(mesh->indexCount(), c.indices);
    }
    // Fatal checks, because the loop below reads three indices at a time and would run past the
    // end if the count weren't a multiple of three.
    ASSERT_GT(mesh->indexCount(), 0u);
    ASSERT_EQ(mesh->indexCount() % 3, 0u);
    const auto& v = mesh->vertices();
    const auto& idx = mesh->indices();
    for (const MeshVertex& vert : v)
        EXPECT_NEAR(glm::length(vert.normal), 1.0f, 1e-4f);
    for (size_t t = 0; t < idx.size(); t += 3) {
        // These must stop the test before the positions are read, since an index past the end
        // would read outside the vertex array.
        ASSERT_LT(idx[t], v.size());
        ASSERT_LT(idx[t + 1], v.size());
        ASSERT_LT(idx[t + 2], v.size());
        const Vector3 a = v[idx[t]].position, b = v[idx[t + 1]].position,
                      d = v[idx[t + 2]].position;
        const Vector3 cross = glm::cross(b - a, d - a);
        // The cross product's length is twice the triangle's area. At zero there is no facing to
        // test, so this comes before the winding check.
        ASSERT_GT(glm::length(cross), 0.0f) << "degenerate triangle " << t / 3;
        // Front faces: cross(b - a, c - a) points the way the surface faces.
        const Vector3 facing = v[idx[t]].normal + v[idx[t + 1]].normal + v[idx[t + 2]].normal;
        EXPECT_GT(glm::dot(cross, facing), 0.0f) << "triangle " << t / 3 << " faces inward";
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(mesh->boundsMin()[k], c.boundsMin[k], 1e-4f);
        EXPECT_NEAR(mesh->boundsMax()[k], c.boundsMax[k], 1e-4f);
    }
}

// Counts are written as sums to show their origin. The sphere with 8 segments and 4 rings has 9 *
// 5 = 45 vertices; its 32 quads would give 64 triangles, less 8 at each pole leaves 48, or 144
// indices. The cylinder's side has two rows of 9 vertices and 16 triangles, and its two caps add
// 10 vertices and 8 triangles each, for 38 vertices and 96 indices.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveMeshTest,
    ::testing::Values(PrimitiveCase{"disc",
                                    [] { return PrimitiveMeshes::Disc(2.0f, 16); },
                                    1 + 17,
                                    16 * 3,
                                    {-2, 0, -2},
                                    {2, 0, 2}},
                      PrimitiveCase{"box",
                                    [] {
                                        // Six faces with four vertices each make 24, as corners
                                        // can't be shared between faces with different normals.
                                        // Two triangles a face give 36 indices. The arguments are
                                        // full sizes, so the bounds are half of them on either
                                        // side of the origin.
                                        return PrimitiveMeshes::Box({1, 2, 3});
                                    },
                                    24,
                                    36,
                                    {-0.5f, -1, -1.5f},
                                    {0.5f, 1, 1.5f}},
                      // Poles collapse one triangle of every quad that touches them.
                      PrimitiveCase{"sphere",
                                    [] { return PrimitiveMeshes::Sphere(1.0f, 8, 4); },
                                    9 * 5,
                                    (8 * 4 * 2 - 2 * 8) * 3,
                                    {-1, -1, -1},
                                    {1, 1, 1}},
                      PrimitiveCase{"capsule",
                                    [] { return PrimitiveMeshes::Capsule(0.5f, 2.0f, 8, 3); },
                                    0,
                                    0,
                                    {-0.5f, -1, -0.5f},
                                    {0.5f, 1, 0.5f}},
                      PrimitiveCase{"cylinder",
                                    [] { return PrimitiveMeshes::Cylinder(0.5f, 2.0f, 8); },
                                    2 * 9 + 2 * 10,
                                    (8 * 2 + 2 * 8) * 3,
                                    {-0.5f, -1, -0.5f},
                                    {0.5f, 1, 0.5f}},
                      PrimitiveCase{"cone",
                                    [] { return PrimitiveMeshes::Cone(0.5f, 1.0f, 8); },
                                    0,
                                    0,
                                    {-0.5f, 0, -0.5f},
                                    {0.5f, 1, 0.5f}},
                      PrimitiveCase{"quad",
                                    [] { return PrimitiveMeshes::Quad(2.0f, 1.0f); },
                                    4,
                                    6,
                                    {-1, -0.5f, 0},
                                    {1, 0.5f, 0}}),
    [](const ::testing::TestParamInfo<PrimitiveCase>& info) { return info.param.name; });

TEST(PrimitiveMeshes, QuadFacesTheCameraLookingAlongPlusZ) {
    const auto quad = PrimitiveMeshes::Quad();
    // A camera looking along +z sees surfaces whose normals point back at it, along -z. The
    // comparison is exact because a flat quad's normal needs no rounding.
    for (const MeshVertex& v : quad->vertices())
        EXPECT_EQ(v.normal, Vector3(0, 0, -1));
}

}  // namespace
}  // namespace engine
