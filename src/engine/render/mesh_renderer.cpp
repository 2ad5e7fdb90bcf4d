/*
 * Finds the mesh to draw through the object's MeshFilter, and sets up both components on an
 * object.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"

namespace engine {

const Mesh* MeshRenderer::renderMesh() const {
    // The lookup repeats while the cached reference is empty, so a filter added later is still
    // found.
    if (!_filter)
        _filter = GetComponent<MeshFilter>();
    MeshFilter* f = _filter.get();
    return f && f->mesh ? f->mesh.get() : nullptr;
}

MeshRenderer& AddMeshRenderer(GameObject& go, std::shared_ptr<Mesh> mesh,
                              std::shared_ptr<Material> material) {
    // An existing filter is reused and its mesh replaced.
    if (auto* f = go.GetComponent<MeshFilter>())
        f->mesh = std::move(mesh);
    else
        go.AddComponent<MeshFilter>(std::move(mesh));
    auto& r = go.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(std::move(material));
    return r;
}

}  // namespace engine
