#include "engine/render/tube_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/transform.h"

namespace engine {

namespace {

// Below this squared length a segment has no direction.
constexpr float kDegenerate2 = 1e-12f;

bool IsClosed(const std::vector<Vector3>& p) {
    if (p.size() < 4)
        return false;
    const Vector3 d = p.front() - p.back();
    return glm::dot(d, d) <= 1e-10f;
}

// Direction of `v`, or zero when it has none.
inline Vector3 Direction(const Vector3& v) {
    const float l2 = glm::dot(v, v);
    return l2 > kDegenerate2 ? v * (1.0f / std::sqrt(l2)) : Vector3(0.0f);
}

// Some unit vector perpendicular to the unit vector `t`.
Vector3 AnyPerpendicular(const Vector3& t) {
    const Vector3 axis = std::abs(t.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    return glm::normalize(glm::cross(axis, t));
}

}  // namespace

TubeRenderer::TubeRenderer() : _mesh(std::make_shared<Mesh>("Tube")) {
    SetSharedMaterial(nullptr);
}

void TubeRenderer::SetPoints(std::span<const Vector3> points) {
    _points.assign(points.begin(), points.end());
    _dirty = true;
}

std::span<Vector3> TubeRenderer::ReplacePoints(size_t count) {
    _points.resize(count);
    _dirty = true;
    return _points;
}

void TubeRenderer::SetRadius(float radius) {
    radius = std::max(radius, 0.0f);
    if (radius != _radius)
        _dirty = true;
    _radius = radius;
}

void TubeRenderer::SetFirstRadius(float radius) {
    radius = radius < 0.0f ? -1.0f : radius;
    if (radius != _firstRadius)
        _dirty = true;
    _firstRadius = radius;
}

void TubeRenderer::SetUvAlongLength(bool along) {
    if (along != _uvAlongLength)
        _dirty = true;
    _uvAlongLength = along;
}

void TubeRenderer::SetEdges(int edges) {
    edges = std::max(edges, 3);
    if (edges != _edges)
        _dirty = true;
    _edges = edges;
}

void TubeRenderer::SetCaps(bool caps) {
    if (caps != _caps)
        _dirty = true;
    _caps = caps;
}

void TubeRenderer::SetUvScale(float scale) {
    if (scale != _uvScale)
        _dirty = true;
    _uvScale = scale;
}

size_t TubeRenderer::VertexCount(size_t pointCount, int edges, bool caps, bool closed) {
    if (pointCount < 2)
        return 0;
    edges = std::max(edges, 3);
    const size_t cols = static_cast<size_t>(edges) + 1;
    return pointCount * cols + (caps && !closed ? 2 * (cols + 1) : 0);
}

size_t TubeRenderer::IndexCount(size_t pointCount, int edges, bool caps, bool closed) {
    if (pointCount < 2)
        return 0;
    edges = std::max(edges, 3);
    const size_t e = static_cast<size_t>(edges);
    return (pointCount - 1) * e * 6 + (caps && !closed ? 2 * e * 3 : 0);
}

bool TubeRenderer::RebuildIfDirty() {
    if (!_dirty)
        return false;
    Build();
    _dirty = false;
    ++_rebuildCount;
    return true;
}

bool TubeRenderer::PendingBounds(Vector3& lo, Vector3& hi) const {
    if (!rebuildPending())
        return false;
    const size_t n = _points.size();
    // Separate floats, so that the compiler keeps them in vector lanes.
    const float* p = &_points[0].x;
    float x0 = p[0], y0 = p[1], z0 = p[2], x1 = x0, y1 = y0, z1 = z0;
    for (size_t i = 1; i < n; ++i) {
        const float x = p[3 * i], y = p[3 * i + 1], z = p[3 * i + 2];
        x0 = std::min(x0, x), y0 = std::min(y0, y), z0 = std::min(z0, z);
        x1 = std::max(x1, x), y1 = std::max(y1, y), z1 = std::max(z1, z);
    }
    const float widest = std::max(_radius, _firstRadius);
    lo = Vector3(x0, y0, z0) - Vector3(widest);
    hi = Vector3(x1, y1, z1) + Vector3(widest);
    return true;
}

const Mesh& TubeRenderer::mesh() {
    RebuildIfDirty();
    return *_mesh;
}

const Mesh* TubeRenderer::renderMesh() const {
    return _mesh->indexCount() > 0 ? _mesh.get() : nullptr;
}

void TubeRenderer::BuildIndices(size_t n, bool caps, bool closed) {
    std::vector<uint32_t>& idx = _mesh->MutableIndices();
    idx.resize(IndexCount(n, _edges, caps, closed));
    uint32_t* out = idx.data();
    const uint32_t e = static_cast<uint32_t>(_edges), cols = e + 1;
    for (uint32_t i = 0; i + 1 < n; ++i)
        for (uint32_t j = 0; j < e; ++j) {
            // Outward facing for rings that turn from the normal towards the binormal.
            const uint32_t a = i * cols + j, b = a + 1, c = b + cols, d = a + cols;
            *out++ = a, *out++ = b, *out++ = d;
            *out++ = b, *out++ = c, *out++ = d;
        }
    if (caps && !closed) {
        const uint32_t start = static_cast<uint32_t>(n) * cols, end = start + cols + 1;
        for (uint32_t j = 0; j < e; ++j) {
            *out++ = start, *out++ = start + 2 + j, *out++ = start + 1 + j;
            *out++ = end, *out++ = end + 1 + j, *out++ = end + 2 + j;
        }
    }
}

void TubeRenderer::Build() {
    const size_t n = _points.size();
    if (n < 2) {
        if (_mesh->vertexCount() || _mesh->indexCount())
            _mesh->Clear();
        _builtPoints = n;
        return;
    }
    const bool closed = IsClosed(_points);
    const bool caps = _caps && !closed;
    const int e = _edges;
    const size_t cols = static_cast<size_t>(e) + 1;

    if (_circle.size() != cols) {
        _circle.resize(cols);
        for (size_t j = 0; j < cols; ++j) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(j) / e;
            _circle[j] = {std::cos(a), std::sin(a)};
        }
        _circle[e] = _circle[0];  // the seam closes exactly
    }

    // Tangents: the bisector of the two segments at each point, so joints do not kink. The
    // same pass keeps each segment's inverse length and the running length for the uvs.
    _tangents.resize(n);
    _normals.resize(n);
    _invLengths.resize(n);
    _lengths.resize(n);
    const Vector3* p = _points.data();
    Vector3* T = _tangents.data();
    Vector3* N = _normals.data();
    float* invLen = _invLengths.data();  // of segment i, from point i to i + 1 (0: none)
    float* along = _lengths.data();
    Vector3 dPrev = closed ? Direction(p[n - 1] - p[n - 2]) : Vector3(0.0f);
    bool any = false;
    float length = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        along[i] = length;
        Vector3 dNext(0.0f);
        invLen[i] = 0.0f;
        if (i + 1 < n) {
            const Vector3 d = p[i + 1] - p[i];
            const float l2 = glm::dot(d, d);
            if (l2 > kDegenerate2) {
                const float l = std::sqrt(l2);
                invLen[i] = 1.0f / l;
                dNext = d * invLen[i];
                length += l;
            }
        } else if (closed) {
            dNext = Direction(p[1] - p[0]);
        }
        if (dNext == Vector3(0.0f))
            dNext = dPrev;  // a repeated point keeps the last direction
        Vector3 t = Direction(dPrev + dNext);
        if (t == Vector3(0.0f))
            t = dNext != Vector3(0.0f) ? dNext : dPrev;  // hairpin or start
        T[i] = t;
        any = any || t != Vector3(0.0f);
        dPrev = dNext;
    }
    if (!any) {
        std::fill(_tangents.begin(), _tangents.end(), Vector3(0.0f, 0.0f, 1.0f));
    } else if (T[0] == Vector3(0.0f)) {  // leading repeated points take the first direction
        size_t k = 0;
        while (T[k] == Vector3(0.0f))
            ++k;
        std::fill(T, T + k, T[k]);
    }

    std::vector<MeshVertex>& verts = _mesh->MutableVertices();
    verts.resize(VertexCount(n, e, caps, closed));
    MeshVertex* out = verts.data();
    const float first = _firstRadius < 0.0f ? _radius : _firstRadius;
    const float invLength = length > 0.0f ? 1.0f / length : 0.0f;
    // Radius and v of point i, both linear in the length run so far.
    const float taper = (_radius - first) * invLength;
    const float vScale = _uvAlongLength ? invLength : _uvScale;
    const float du = 1.0f / static_cast<float>(e);
    Vector3 lo = p[0], hi = p[0];
    auto emitRing = [&](size_t i) {
        lo = glm::min(lo, p[i]);
        hi = glm::max(hi, p[i]);
        const Vector3 pi = p[i], ni = N[i], bi = glm::cross(T[i], ni);
        const float v = along[i] * vScale;
        const float ri = first + taper * along[i];
        for (size_t j = 0; j < cols; ++j) {
            const Vector3 dir = ni * _circle[j].x + bi * _circle[j].y;
            out->position = pi + dir * ri;
            out->normal = dir;
            out->uv = {static_cast<float>(j) * du, v};
            ++out;
        }
    };

    // Frames carried along by double reflection (rotation minimising), so the tube never twists.
    // An open tube writes each ring as soon as its frame is known.
    N[0] = AnyPerpendicular(T[0]);
    if (!closed)
        emitRing(0);
    for (size_t i = 0; i + 1 < n; ++i) {
        Vector3 rr = N[i], t = T[i];
        if (invLen[i] > 0.0f) {
            const Vector3 v1 = p[i + 1] - p[i];
            const float k = 2.0f * invLen[i] * invLen[i];
            rr -= (k * glm::dot(v1, rr)) * v1;
            t -= (k * glm::dot(v1, t)) * v1;
        }
        const Vector3 v2 = T[i + 1] - t;
        const float c2 = glm::dot(v2, v2);
        if (c2 > kDegenerate2)
            rr -= (2.0f / c2 * glm::dot(v2, rr)) * v2;
        // Keep it exactly perpendicular and of unit length despite rounding over long tubes;
        // it is all but unit already, so one Newton step replaces the square root.
        rr -= T[i + 1] * glm::dot(rr, T[i + 1]);
        const float l2 = glm::dot(rr, rr);
        if (l2 > 0.5f && l2 < 1.5f)
            N[i + 1] = rr * (1.5f - 0.5f * l2);
        else
            N[i + 1] = l2 > 1e-8f ? rr * (1.0f / std::sqrt(l2)) : AnyPerpendicular(T[i + 1]);
        if (!closed)
            emitRing(i + 1);
    }
    if (closed) {
        // Spread the twist left at the seam over the ring so both ends meet.
        const float twist =
            std::atan2(glm::dot(glm::cross(N[n - 1], N[0]), T[0]), glm::dot(N[n - 1], N[0]));
        if (std::abs(twist) > 1e-6f)
            for (size_t i = 1; i < n; ++i) {
                const float a = twist * static_cast<float>(i) / static_cast<float>(n - 1);
                N[i] = N[i] * std::cos(a) + glm::cross(T[i], N[i]) * std::sin(a);
            }
        for (size_t i = 0; i < n; ++i)
            emitRing(i);
    }
    if (caps) {
        const size_t ends[2] = {0, n - 1};
        for (int k = 0; k < 2; ++k) {
            const size_t i = ends[k];
            const Vector3 normal = k == 0 ? -T[i] : T[i];
            const Vector3 ni = N[i], bi = glm::cross(T[i], ni);
            const float ri = first + taper * along[i];
            *out++ = {p[i], normal, {0.5f, 0.5f}};
            for (size_t j = 0; j < cols; ++j) {
                const Vector2 c = _circle[j];
                *out++ = {p[i] + (ni * c.x + bi * c.y) * ri,
                          normal,
                          {0.5f + 0.5f * c.x, 0.5f + 0.5f * c.y}};
            }
        }
    }
    const float widest = std::max(_radius, first);
    _mesh->SetBounds(lo - Vector3(widest), hi + Vector3(widest));

    if (n != _builtPoints || e != _builtEdges || caps != _builtCaps || closed != _builtClosed) {
        BuildIndices(n, caps, closed);
        _builtPoints = n;
        _builtEdges = e;
        _builtCaps = caps;
        _builtClosed = closed;
    }
}

}  // namespace engine
