// Base of everything drawn in the world: a shared material, an own instance made on first use of
// `material()`, and per-renderer property overrides that never touch any material. Derived
// classes supply the mesh. Only enabled renderers on active objects are drawn.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/mesh.h"

namespace engine {

class Camera;

class Renderer : public Component {
public:
    ~Renderer() override;

    // The material as assigned. After `material()` has been called this is the instance.
    const std::shared_ptr<Material>& sharedMaterial() const { return _material; }
    // Assigning drops any instance made earlier. Null means the default lit material.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its material, made on first call; later changes to it affect
    // only this renderer.
    Material& material();
    bool hasMaterialInstance() const { return _ownsInstance; }
    // What the renderer draws with: the instance, the shared material or the default.
    const Material& renderMaterial() const;

    // Copies `block` in as this renderer's overrides; an empty block removes them.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _block = block; }
    // Copies the current overrides out (an empty block when there are none).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = _block; }
    bool HasPropertyBlock() const { return !_block.isEmpty(); }

    // Transparent renderers with equal queues draw in increasing sorting order, then far to near.
    int sortingOrder = 0;
    // Drawn a second time with this material, same mesh and place, when set: an outline grown
    // around the mesh, or the contact shadow a strand leaves on the floor.
    std::shared_ptr<Material> secondPass;

    // ---- For the render system -----------------------------------------------------------------
    // Rebuilds generated geometry when its inputs changed; called once a frame before drawing.
    virtual void PrepareForRender() {}
    // Whether the geometry waits for a rebuild that may be put off while no camera sees it: then
    // `lo` and `hi` bound what it will be, in the object's frame. Generated geometry out of every
    // view is not rebuilt, and its old mesh is not drawn.
    virtual bool PendingBounds(Vector3& lo, Vector3& hi) const {
        (void)lo;
        (void)hi;
        return false;
    }
    // Whether PendingBounds would say so (without finding the bounds).
    virtual bool rebuildPending() const { return false; }
    // The mesh in the object's frame, or null to draw nothing.
    virtual const Mesh* renderMesh() const = 0;
    // Where the mesh is drawn when seen through `camera`.
    virtual Matrix4x4 RenderMatrix(const Camera& camera) const;
    // The overrides to draw with, or null.
    virtual const MaterialPropertyBlock* drawBlock() const {
        return _block.isEmpty() ? nullptr : &_block;
    }

    // Every enabled renderer on an active object, in order of enabling.
    static const std::vector<Renderer*>& allRenderers();

    void OnEnable() override;
    void OnDisable() override;

protected:
    const MaterialPropertyBlock& propertyBlock() const { return _block; }

private:
    std::shared_ptr<Material> _material;
    bool _ownsInstance = false;
    bool _listed = false;     // in allRenderers()
    uint32_t _listIndex = 0;  // where, while listed

    static auto& Registry();
    void Unlist();
    MaterialPropertyBlock _block;
};

}  // namespace engine
