// Triangle geometry kept on the CPU: interleaved vertices (position, normal, uv) and 32-bit
// indices, with version counters so the GL backend uploads only what changed. Never touches GL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct MeshVertex {
    Vector3 position{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    // v = 0 is the bottom of the image, as authored textures expect.
    Vector2 uv{0.0f};
};

class Mesh {
public:
    explicit Mesh(std::string name = "");
    ~Mesh();
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;

    // While a GPU backend listens, the ids of destroyed meshes are kept for it to free their
    // buffers (TakeReleased); with none listening nothing is kept.
    static void ListenForReleases(bool on);
    static void TakeReleased(std::vector<uint64_t>& out);

    const std::string& name() const { return _name; }
    // Unique for the life of the process, so caches never confuse a freed mesh with a new one.
    uint64_t id() const { return _id; }

    const std::vector<MeshVertex>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }
    size_t vertexCount() const { return _vertices.size(); }
    size_t indexCount() const { return _indices.size(); }
    size_t triangleCount() const { return _indices.size() / 3; }

    // Writable access bumps the matching version. Call RecalculateBounds after editing vertices.
    std::vector<MeshVertex>& MutableVertices() {
        ++_vertexVersion;
        return _vertices;
    }
    std::vector<uint32_t>& MutableIndices() {
        ++_indexVersion;
        return _indices;
    }
    void Clear();
    // Room for this many vertices and indices without new memory; the contents (and so the
    // versions) stay as they are.
    void Reserve(size_t vertices, size_t indices) {
        _vertices.reserve(vertices);
        _indices.reserve(indices);
    }
    // Clear, and gives back the lists' memory too.
    void Release() {
        std::vector<MeshVertex>().swap(MutableVertices());
        std::vector<uint32_t>().swap(MutableIndices());
    }

    uint32_t vertexVersion() const { return _vertexVersion; }
    uint32_t indexVersion() const { return _indexVersion; }

    // Axis-aligned bounds in the mesh's own frame.
    const Vector3& boundsMin() const { return _boundsMin; }
    const Vector3& boundsMax() const { return _boundsMax; }
    Vector3 boundsCenter() const { return (_boundsMin + _boundsMax) * 0.5f; }
    void RecalculateBounds();
    void SetBounds(const Vector3& min, const Vector3& max) {
        _boundsMin = min;
        _boundsMax = max;
    }

private:
    std::string _name;
    uint64_t _id;
    std::vector<MeshVertex> _vertices;
    std::vector<uint32_t> _indices;
    uint32_t _vertexVersion = 1;
    uint32_t _indexVersion = 1;
    Vector3 _boundsMin{0.0f};
    Vector3 _boundsMax{0.0f};
};

}  // namespace engine
