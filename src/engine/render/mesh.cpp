#include "engine/render/mesh.h"

#include <atomic>

namespace engine {

static uint64_t NextMeshId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

Mesh::Mesh(std::string name) : _name(std::move(name)), _id(NextMeshId()) {}

void Mesh::Clear() {
    MutableVertices().clear();
    MutableIndices().clear();
    _boundsMin = _boundsMax = Vector3(0.0f);
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _boundsMin = _boundsMax = Vector3(0.0f);
        return;
    }
    Vector3 lo = _vertices[0].position, hi = lo;
    for (const MeshVertex& v : _vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    _boundsMin = lo;
    _boundsMax = hi;
}

}  // namespace engine
