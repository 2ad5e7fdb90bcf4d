// Sweeps a polyline into a smooth tube. The point list (in the object's frame) is replaced as a
// whole; the mesh is rebuilt once, before drawing, only when the list or a setting changed, and
// reuses its buffers. Fewer than two points draw nothing. Never touches GL.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/float4.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class TubeRenderer : public Renderer {
public:
    TubeRenderer();

    // Replaces the whole point list (copied).
    void SetPoints(std::span<const Vector3> points);
    void SetPoints(std::initializer_list<Vector3> points) {
        SetPoints(std::span<const Vector3>(points.begin(), points.size()));
    }
    // Replaces the point list with `count` points for the caller to fill in place, saving the
    // copy of SetPoints; the span is valid until the next change of the list.
    std::span<Vector3> ReplacePoints(size_t count);
    const std::vector<Vector3>& points() const { return _points; }
    // Room for a list of `points` points and the mesh they make, so that neither the lists nor a
    // rebuild (the first one too, when a camera first sees the tube) take new memory up to there.
    // The mesh's room always follows the point list's.
    // Nothing draws a run without rendering (headless): there it only keeps the list's room.
    void Reserve(size_t points);
    size_t reserved() const { return _reservedFor; }
    // No points any more, and the memory of the list and the mesh given back (a strand whose
    // character is gone for good).
    void Release();

    float radius() const { return _radius; }
    void SetRadius(float radius);
    // Radius at the first point, growing linearly along the length to `radius` at the last (a
    // strand whose tip comes first); negative (the default) keeps the tube even.
    float firstRadius() const { return _firstRadius; }
    void SetFirstRadius(float radius);
    // Vertices around the tube (at least 3).
    int edges() const { return _edges; }
    void SetEdges(int edges);
    // Flat discs closing both ends; a closed ring (last point on the first) never has caps.
    bool caps() const { return _caps; }
    void SetCaps(bool caps);
    // Texture v per unit of length along the tube.
    float uvScale() const { return _uvScale; }
    void SetUvScale(float scale);
    // Texture v from 0 at the first point to 1 at the last, whatever the length, in place of
    // uvScale per unit (shading that depends on how far along the tube a point is).
    bool uvAlongLength() const { return _uvAlongLength; }
    void SetUvAlongLength(bool along);

    // Rebuilds the mesh if anything changed since the last build; true when it did.
    bool RebuildIfDirty();
    // The tube's mesh, rebuilt first if needed.
    const Mesh& mesh();
    bool dirty() const { return _dirty; }
    // How many times the mesh has been rebuilt (for tests and measurements).
    uint64_t rebuildCount() const { return _rebuildCount; }

    // What a list of `pointCount` points gives, closed or not.
    static size_t VertexCount(size_t pointCount, int edges, bool caps, bool closed = false);
    static size_t IndexCount(size_t pointCount, int edges, bool caps, bool closed = false);

    void PrepareForRender() override { RebuildIfDirty(); }
    // A changed list of two points or more: the box of its points grown by the widest radius.
    bool PendingBounds(Vector3& lo, Vector3& hi) const override;
    bool rebuildPending() const override { return _dirty && _points.size() >= 2; }
    const Mesh* renderMesh() const override;

private:
    std::vector<Vector3> _points;
    float _radius = 0.1f;
    int _edges = 8;
    bool _caps = true;
    float _uvScale = 1.0f;
    float _firstRadius = -1.0f;
    bool _uvAlongLength = false;

    bool _dirty = true;
    uint64_t _rebuildCount = 0;
    std::shared_ptr<Mesh> _mesh;
    // Topology of the index buffer last written, so unchanged topology keeps its indices.
    size_t _builtPoints = SIZE_MAX;
    int _builtEdges = -1;
    bool _builtCaps = false, _builtClosed = false;
    // Points the mesh has room for (see Reserve).
    size_t _reservedFor = 0;

    void Build();
    void KeepMeshRoom();
    void BuildIndices(size_t n, bool caps, bool closed);
};

}  // namespace engine
