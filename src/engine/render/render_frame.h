// One frame's drawing, decided without GL: per camera the draw commands in order (opaque, then
// transparent far to near) with the camera-facing particle quads they share, the light, and the
// interface geometry. Backends only execute it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/mesh.h"
#include "engine/render/ui_geometry.h"

namespace engine {

// A corner of a particle quad, in world space.
struct ParticleVertex {
    Vector3 position{0.0f};
    Vector2 uv{0.0f};
    Color color;
};

struct DrawCommand {
    // Null for a particle system: it draws indices [firstIndex, firstIndex + indexCount) of its
    // camera's particle geometry, with `model` the identity.
    const Mesh* mesh = nullptr;
    uint32_t firstIndex = 0, indexCount = 0;
    const Material* material = nullptr;
    const MaterialPropertyBlock* block = nullptr;  // may be null
    Matrix4x4 model{1.0f};
    int queue = RenderQueue::kGeometry;
    int sortingOrder = 0;
    float viewDepth = 0.0f;  // distance in front of the camera, for sorting
    uint32_t order = 0;      // place in the list as built: sorting keeps equal commands in it
};

struct CameraView {
    Matrix4x4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    Vector4 pixelRect{0.0f};  // bottom-left origin
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color background;
    Color sky;               // overhead, for CameraClearFlags::Sky
    Vector3 position{0.0f};  // the eye, in world space
    std::vector<DrawCommand> commands;
    // Every particle quad this camera draws, one index range per system.
    std::vector<ParticleVertex> particleVertices;
    std::vector<uint32_t> particleIndices;
};

struct RenderFrame {
    int width = 0, height = 0;
    std::vector<CameraView> cameras;
    size_t cameraCount = 0;  // cameras[0 .. cameraCount) are this frame's; the rest are reused
    // Towards the light, in world space; its colour already times its intensity (black: none).
    Vector3 lightDirection{0.0f, 1.0f, 0.0f};
    Color lightColor = Color::black();
    Color ambient;
    UIGeometry ui;
};

struct RenderStats {
    int drawCalls = 0;
    int uiDrawCalls = 0;  // included in drawCalls
    size_t triangles = 0;
    int culled = 0;
    int skippedMaterials = 0;  // draws dropped because their shader did not compile
    // What the backend made in this frame (warming included): programs linked, meshes given
    // their first buffers, textures uploaded (a first use or a change). Each is a first-use
    // cost that loading should have paid, so in play they should stay at zero.
    int programsLinked = 0;
    int meshesMade = 0;
    int texturesUploaded = 0;
};

}  // namespace engine
