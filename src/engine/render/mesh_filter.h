// Holds the mesh a MeshRenderer on the same object draws. Shared meshes are shared_ptrs, so many
// objects can draw one mesh. Plain data.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}

    std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
