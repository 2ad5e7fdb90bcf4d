// Procedural meshes for the shapes the game's templates use: disc, box, sphere, capsule, cylinder,
// cone and quad. Triangles face outward (front faces wind clockwise on screen, as the GL backend
// expects); sizes follow the usual unit conventions noted per shape. Pure data, no GL.
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

class PrimitiveMeshes {
public:
    // Flat disc in the xz plane facing +y, centred on the origin.
    static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 48);
    // Box centred on the origin; hard edges (24 vertices).
    static std::shared_ptr<Mesh> Box(const Vector3& size = Vectors::one);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int longitude = 24, int latitude = 16);
    // Along y, centred; `height` is the full height caps included (at least 2 x radius).
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f,
                                         int longitude = 24, int capRings = 8);
    // Along y, centred, with flat caps.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f,
                                          int segments = 24);
    // Base disc at y = 0, apex at y = height.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
    // In the xy plane, centred, facing -z (seen by a camera looking along +z).
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
};

}  // namespace engine
