/*
 * Gives meshes their ids, reports those ids to a shared release list on destruction, and maintains
 * the bounds. A backend turns listening on, then drains the list through TakeReleased.
 */
#include "engine/render/mesh.h"

#include <atomic>

#include "engine/render/gpu_releases.h"

namespace engine {

static uint64_t NextMeshId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

Mesh::Mesh(std::string name) : _name(std::move(name)), _id(NextMeshId()) {}

// Never destroyed: meshes held by statics are destroyed at exit, in no set order.
static GpuReleases& MeshReleases() {
    static GpuReleases* releases = new GpuReleases;
    return *releases;
}

Mesh::~Mesh() {
    MeshReleases().Released(_id);
}

void Mesh::ListenForReleases(bool on) {
    MeshReleases().Listen(on);
}

void Mesh::TakeReleased(std::vector<uint64_t>& out) {
    MeshReleases().Take(out);
}

void Mesh::Clear() {
    // Going through the mutable accessors bumps both versions, so the emptied lists register as a
    // change.
    MutableVertices().clear();
    MutableIndices().clear();
    _boundsMin = _boundsMax = Vector3(0.0f);
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _boundsMin = _boundsMax = Vector3(0.0f);
        return;
    }
    // Starting from the first vertex keeps the origin out: x values 2 and 5 give 2 to 5, not 0 to
    // 5.
    Vector3 lo = _vertices[0].position, hi = lo;
    for (const MeshVertex& v : _vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    _boundsMin = lo;
    _boundsMax = hi;
}

}  // namespace engine
