#include "engine/render/mesh.h"

#include <atomic>
#include <mutex>

namespace engine {

static uint64_t NextMeshId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

Mesh::Mesh(std::string name) : _name(std::move(name)), _id(NextMeshId()) {}

namespace {

struct Releases {
    std::mutex lock;
    std::vector<uint64_t> ids;
    int listeners = 0;
};

// Never destroyed: meshes held by statics are destroyed at exit, in no set order.
Releases& MeshReleases() {
    static Releases* releases = new Releases;
    return *releases;
}

}  // namespace

Mesh::~Mesh() {
    Releases& r = MeshReleases();
    const std::lock_guard<std::mutex> hold(r.lock);
    if (r.listeners > 0)
        r.ids.push_back(_id);
}

void Mesh::ListenForReleases(bool on) {
    Releases& r = MeshReleases();
    const std::lock_guard<std::mutex> hold(r.lock);
    r.listeners += on ? 1 : -1;
    if (r.listeners <= 0) {
        r.listeners = 0;
        r.ids.clear();
    }
}

void Mesh::TakeReleased(std::vector<uint64_t>& out) {
    Releases& r = MeshReleases();
    const std::lock_guard<std::mutex> hold(r.lock);
    out.insert(out.end(), r.ids.begin(), r.ids.end());
    r.ids.clear();
}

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
