/*
 * Generates simple solids and flat shapes as indexed triangle meshes with normals and texture
 * coordinates. Each generator clamps its segment counts where it has them, then feeds a local
 * Builder, either as a profile swept about the y axis, as flat caps, or as single quads. The
 * Builder collects vertices first and triangles by vertex index, and orients each triangle from
 * its normals, so correct normals are what make the winding correct. Finish comes last, as it
 * hands the collected data over to the mesh.
 */
#include "engine/render/primitive_meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Collects vertices and triangles; each triangle is wound so that it faces the way its vertex
// normals point, which keeps every generator's winding right by construction.
class Builder {
public:
    explicit Builder(const char* name) : _mesh(std::make_shared<Mesh>(name)) {}

    // Returns the new vertex's index, which stays valid because vertices are only ever appended
    // until Finish.
    uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv) {
        _vertices.push_back({p, n, uv});
        return static_cast<uint32_t>(_vertices.size() - 1);
    }

    // The indices must come from earlier Add calls, as the positions and normals are read here to
    // choose the winding.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const Vector3& pa = _vertices[a].position;
        const Vector3 cross = glm::cross(_vertices[b].position - pa, _vertices[c].position - pa);
        // The cross product's length is twice the triangle's area, so this drops lengths below
        // 1e-7. The limit is absolute and does not scale with the mesh.
        if (glm::dot(cross, cross) < 1e-14f)
            return;  // collapsed at a pole
        // Only the direction matters for the sign test, so the sum is not averaged. A Box face,
        // for example, arrives with its cross product against its normal and has b and c swapped.
        const Vector3 facing = _vertices[a].normal + _vertices[b].normal + _vertices[c].normal;
        if (glm::dot(cross, facing) < 0.0f)
            std::swap(b, c);
        _indices.insert(_indices.end(), {a, b, c});
    }

    // Corners go around the perimeter, and a-c is the shared diagonal. The halves are tested
    // separately, so where one edge has shrunk to a pole one triangle is dropped and the other
    // still closes the surface.
    void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A surface of revolution about y: `profile` runs bottom to top as (radius, y) points with
    // their profile normals (radial, vertical). Rings get a duplicate seam vertex for the uvs.
    void Revolve(const std::vector<Vector2>& profile, const std::vector<Vector2>& normals,
                 int segments, float v0, float v1) {
        // Ring indices are offset by what the Builder already holds, so a sweep can be combined
        // with caps or other sweeps. The two lists must have the same length, since each profile
        // point reads the normal at its own index.
        const uint32_t first = static_cast<uint32_t>(_vertices.size());
        const size_t rings = profile.size();
        const int columns = segments + 1;
        for (size_t k = 0; k < rings; ++k) {
            // v advances evenly per ring, not by distance along the profile. A capsule with 8 cap
            // rings has 18 rings, so its straight part spans only 8/17 to 9/17. The test avoids
            // dividing by zero for a single ring.
            const float v = rings > 1 ? v0 + (v1 - v0) * static_cast<float>(k) / (rings - 1) : v0;
            for (int j = 0; j < columns; ++j) {
                const float a = kTau * static_cast<float>(j) / segments;
                const float c = std::cos(a), s = std::sin(a);
                const Vector3 p(profile[k].x * c, profile[k].y, profile[k].x * s);
                const Vector3 n =
                    Normalized(Vector3(normals[k].x * c, normals[k].y, normals[k].x * s));
                Add(p, n, {static_cast<float>(j) / segments, v});
            }
        }
        for (size_t k = 0; k + 1 < rings; ++k)
            for (int j = 0; j < segments; ++j) {
                // Rings lie one after another, `columns` vertices apart. With 24 segments, k = 1
                // and j = 2 give a = first + 27, b = 28, c = 53 and d = 52 on the same base.
                const uint32_t a = first + static_cast<uint32_t>(k * columns + j);
                const uint32_t b = a + 1, c = a + 1 + columns, d = a + columns;
                QuadFace(a, b, c, d);
            }
    }

    // A flat cap disc at height y facing `up` (+1) or down (-1).
    void Cap(float radius, float y, float up, int segments) {
        const Vector3 n(0.0f, up, 0.0f);
        // The cap has its own vertices even where a side wall shares the positions: the flat
        // normal differs from the wall's, which keeps the rim a hard edge.
        const uint32_t centre = Add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(_vertices.size());
        // Runs to `segments` inclusive, so that the last triangle below finds its j + 1 vertex.
        for (int j = 0; j <= segments; ++j) {
            const float a = kTau * static_cast<float>(j) / segments;
            const float c = std::cos(a), s = std::sin(a);
            Add({radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
        }
        for (int j = 0; j < segments; ++j)
            Triangle(centre, first + static_cast<uint32_t>(j),
                     first + static_cast<uint32_t>(j + 1));
    }

    // Moves the lists out, so the Builder is spent afterwards. Bounds are computed last because
    // they depend on the vertices now in the mesh.
    std::shared_ptr<Mesh> Finish() {
        _mesh->MutableVertices() = std::move(_vertices);
        _mesh->MutableIndices() = std::move(_indices);
        _mesh->RecalculateBounds();
        return _mesh;
    }

private:
    std::shared_ptr<Mesh> _mesh;
    std::vector<MeshVertex> _vertices;
    std::vector<uint32_t> _indices;
};

// Raises counts too low to form a shape: fewer than 3 segments enclose no area, and 0 would be a
// divisor in the angle steps.
int AtLeast(int v, int min) {
    return std::max(v, min);
}

}  // namespace

std::shared_ptr<Mesh> PrimitiveMeshes::Disc(float radius, int segments) {
    Builder b("Disc");
    b.Cap(radius, 0.0f, 1.0f, AtLeast(segments, 3));
    return b.Finish();
}

std::shared_ptr<Mesh> PrimitiveMeshes::Box(const Vector3& size) {
    Builder b("Box");
    const Vector3 h = size * 0.5f;
    // Each face: its normal and two in-plane axes.
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        const Vector3 n = f[0], u = f[1], v = f[2];
        // The products are per component, so each axis picks out its own half extent. For size (2,
        // 4, 6) the +x face has its centre at (1, 0, 0), du = (0, 0, 3) and dv = (0, 2, 0).
        const Vector3 centre = n * h;
        const Vector3 du = u * h, dv = v * h;
        const uint32_t a = b.Add(centre - du - dv, n, {0, 0});
        const uint32_t c = b.Add(centre + du - dv, n, {1, 0});
        const uint32_t d = b.Add(centre + du + dv, n, {1, 1});
        const uint32_t e = b.Add(centre - du + dv, n, {0, 1});
        b.QuadFace(a, c, d, e);
    }
    return b.Finish();
}

std::shared_ptr<Mesh> PrimitiveMeshes::Sphere(float radius, int longitude, int latitude) {
    longitude = AtLeast(longitude, 3);
    // Two steps give the poles and an equator; with one, both rings would be poles and every
    // triangle would collapse.
    latitude = AtLeast(latitude, 2);
    std::vector<Vector2> profile, normals;
    for (int k = 0; k <= latitude; ++k) {
        // Runs from -90 to +90 degrees, bottom to top as Revolve expects. On a unit circle the
        // point is also its normal, so n serves as both.
        const float phi = std::numbers::pi_v<float> * (static_cast<float>(k) / latitude - 0.5f);
        const Vector2 n(std::cos(phi), std::sin(phi));
        profile.push_back(n * radius);
        normals.push_back(n);
    }
    Builder b("Sphere");
    b.Revolve(profile, normals, longitude, 0.0f, 1.0f);
    return b.Finish();
}

std::shared_ptr<Mesh> PrimitiveMeshes::Capsule(float radius, float height, int longitude,
                                               int capRings) {
    longitude = AtLeast(longitude, 3);
    capRings = AtLeast(capRings, 1);
    // Radius 0.5 and height 2 give 0.5, putting the poles at y = -1 and 1. A height below twice
    // the radius gives 0, and the result is a plain sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);  // half the straight part
    std::vector<Vector2> profile, normals;
    for (int k = 0; k <= capRings; ++k) {  // bottom hemisphere, pole to equator
        const float phi =
            0.5f * std::numbers::pi_v<float> * (static_cast<float>(k) / capRings - 1.0f);
        const Vector2 n(std::cos(phi), std::sin(phi));
        profile.push_back(Vector2(n.x * radius, n.y * radius - half));
        normals.push_back(n);
    }
    // The equator is added a second time, now at +half. Both equator rings have horizontal
    // normals, and the quads Revolve puts between them are the straight wall.
    for (int k = 0; k <= capRings; ++k) {  // top hemisphere, equator to pole
        const float phi = 0.5f * std::numbers::pi_v<float> * static_cast<float>(k) / capRings;
        const Vector2 n(std::cos(phi), std::sin(phi));
        profile.push_back(Vector2(n.x * radius, n.y * radius + half));
        normals.push_back(n);
    }
    Builder b("Capsule");
    b.Revolve(profile, normals, longitude, 0.0f, 1.0f);
    return b.Finish();
}

std::shared_ptr<Mesh> PrimitiveMeshes::Cylinder(float radius, float height, int segments) {
    segments = AtLeast(segments, 3);
    const float h = height * 0.5f;
    Builder b("Cylinder");
    // Two rings with the same horizontal normal shade the wall as round but straight along y;
    // Revolve leaves the ends open for the caps.
    b.Revolve({{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, segments, 0.0f, 1.0f);
    b.Cap(radius, h, 1.0f, segments);
    b.Cap(radius, -h, -1.0f, segments);
    return b.Finish();
}

std::shared_ptr<Mesh> PrimitiveMeshes::Cone(float radius, float height, int segments) {
    segments = AtLeast(segments, 3);
    // The side's normal leans up by the slope; the apex ring is collapsed but keeps the normals.
    const Vector2 n = glm::normalize(Vector2(height, radius));
    Builder b("Cone");
    b.Revolve({{radius, 0.0f}, {0.0f, height}}, {n, n}, segments, 0.0f, 1.0f);
    b.Cap(radius, 0.0f, -1.0f, segments);
    return b.Finish();
}

std::shared_ptr<Mesh> PrimitiveMeshes::Quad(float width, float height) {
    Builder b("Quad");
    const float w = width * 0.5f, h = height * 0.5f;
    // All four corners carry this normal, so the Builder turns both triangles to face -z whatever
    // the corner order below.
    const Vector3 n(0.0f, 0.0f, -1.0f);
    const uint32_t a = b.Add({-w, -h, 0}, n, {0, 0});
    const uint32_t c = b.Add({w, -h, 0}, n, {1, 0});
    const uint32_t d = b.Add({w, h, 0}, n, {1, 1});
    const uint32_t e = b.Add({-w, h, 0}, n, {0, 1});
    b.QuadFace(a, c, d, e);
    return b.Finish();
}

}  // namespace engine
