// Draws the mesh of the MeshFilter on its object with its material. Without a filter or a mesh
// it draws nothing.
#pragma once

#include <memory>

#include "engine/core/object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"

namespace engine {

class GameObject;

class MeshRenderer : public Renderer {
public:
    const Mesh* renderMesh() const override;

private:
    mutable Ref<MeshFilter> _filter;
};

// Adds a MeshFilter holding `mesh` and a MeshRenderer with `material` to `go`.
MeshRenderer& AddMeshRenderer(GameObject& go, std::shared_ptr<Mesh> mesh,
                              std::shared_ptr<Material> material = nullptr);

}  // namespace engine
