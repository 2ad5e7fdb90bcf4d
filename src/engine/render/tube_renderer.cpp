#include "engine/render/tube_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/float4.h"
#include "engine/core/transform.h"

namespace engine {

static_assert(sizeof(MeshVertex) == 8 * sizeof(float) && offsetof(MeshVertex, normal) == 12 &&
                  offsetof(MeshVertex, uv) == 24,
              "rings are written as two halves of four floats a vertex");

namespace {

// Below this squared length a segment has no direction.
constexpr float kDegenerate2 = 1e-12f;

bool IsClosed(const std::vector<Vector3>& p) {
    if (p.size() < 4)
        return false;
    const Vector3 d = p.front() - p.back();
    return glm::dot(d, d) <= 1e-10f;
}

// The first three lanes: a point or a direction.
constexpr Mask4 kXyz{-1, -1, -1, 0};

inline Float4 ToFloat4(const Vector3& v) {
    return Float4{v.x, v.y, v.z, 0.0f};
}
inline Vector3 ToVector3(Float4 v) {
    return {v[0], v[1], v[2]};
}
// The same sums in the same order as glm's, so both give the same digits.
inline float Dot3(Float4 a, Float4 b) {
    const Float4 m = a * b;
    return m[0] + m[1] + m[2];
}
inline Float4 Cross3(Float4 a, Float4 b) {
    return __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(b, b, 2, 0, 1, 3) -
           __builtin_shufflevector(a, a, 2, 0, 1, 3) * __builtin_shufflevector(b, b, 1, 2, 0, 3);
}

// Some unit vector perpendicular to the unit vector `t`.
Vector3 AnyPerpendicular(const Vector3& t) {
    const Vector3 axis = std::abs(t.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    return glm::normalize(glm::cross(axis, t));
}

// A build's working lists: every tube builds through the same ones, so a tube seen for the first
// time takes no memory for them, and a match's hundreds of strands do not each keep a copy.
struct Scratch {
    // The unit circle of the last build's edge count; its cosines and sines each in all four
    // lanes, and each column's u.
    std::vector<Vector2> circle;
    std::vector<Float4> ringCos, ringSin, ringU;
    // The points and their frames in vector lanes.
    std::vector<Float4> points4, tangents, normals;
    // Each step's turn of the frame from one point to the next: three columns a step.
    std::vector<Float4> steps;
    std::vector<float> invLengths, lengths, sums2;

    void Reserve(size_t n) {
        points4.reserve(n);
        tangents.reserve(n);
        normals.reserve(n);
        invLengths.reserve(n);
        lengths.reserve(n);
        sums2.reserve(n + 3);
        steps.reserve(3 * n);
    }
};

Scratch& SharedScratch() {
    thread_local Scratch scratch;
    return scratch;
}

}  // namespace

TubeRenderer::TubeRenderer() : _mesh(std::make_shared<Mesh>("Tube")) {
    SetSharedMaterial(nullptr);
}

void TubeRenderer::SetPoints(std::span<const Vector3> points) {
    _points.assign(points.begin(), points.end());
    _dirty = true;
    KeepMeshRoom();
}

std::span<Vector3> TubeRenderer::ReplacePoints(size_t count) {
    _points.resize(count);
    _dirty = true;
    KeepMeshRoom();
    return _points;
}

void TubeRenderer::Reserve(size_t points) {
    _points.reserve(points);
    KeepMeshRoom();
}

void TubeRenderer::Release() {
    std::vector<Vector3>().swap(_points);
    _mesh->Release();
    _reservedFor = 0;
    _builtPoints = SIZE_MAX;
    _dirty = true;
}

void TubeRenderer::KeepMeshRoom() {
    // The mesh grows with the list, when the list grows, and not later at the first build that
    // needs it (which may be the frame a camera first turns to a long strand).
    const size_t room = _points.capacity();
    if (room <= _reservedFor || (Engine::HasCurrent() && !Engine::Current().rendering()))
        return;
    _reservedFor = room;
    _mesh->Reserve(VertexCount(room, _edges, true), IndexCount(room, _edges, true));
    SharedScratch().Reserve(room);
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
    if (edges != _edges) {
        _dirty = true;
        _reservedFor = 0;  // rings of another size need other room
    }
    _edges = edges;
    KeepMeshRoom();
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

    Scratch& w = SharedScratch();
    if (w.circle.size() != cols) {
        w.circle.resize(cols);
        for (size_t j = 0; j < cols; ++j) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(j) / e;
            w.circle[j] = {std::cos(a), std::sin(a)};
        }
        w.circle[e] = w.circle[0];  // the seam closes exactly
        w.ringCos.resize(cols);
        w.ringSin.resize(cols);
        w.ringU.resize(cols);
        const float du = 1.0f / static_cast<float>(e);
        for (size_t j = 0; j < cols; ++j) {
            w.ringCos[j] = Splat4(w.circle[j].x);
            w.ringSin[j] = Splat4(w.circle[j].y);
            w.ringU[j] = Float4{0.0f, 0.0f, static_cast<float>(j) * du, 0.0f};
        }
    }

    // The points in vector lanes, each segment's inverse length, the running length for the uvs
    // and the tangents: the bisector of the two segments at each point, so joints do not kink.
    // Square roots and divisions are the costly part, so they are done four at a time.
    w.points4.resize(n);
    w.tangents.resize(n);
    w.normals.resize(n);
    w.invLengths.resize(n);
    w.lengths.resize(n);
    Float4* P = w.points4.data();
    Float4* T = w.tangents.data();
    Float4* N = w.normals.data();
    float* invLen = w.invLengths.data();  // of segment i, from point i to i + 1 (0: none)
    float* along = w.lengths.data();
    for (size_t i = 0; i + 1 < n; ++i)
        P[i] = Keep4(kXyz, Load4(&_points[i].x));  // the fourth float is the next point's
    P[n - 1] = ToFloat4(_points[n - 1]);
    // Segment lengths four at a time: the squared lengths gathered into lanes, one square root
    // and one division for four segments. Lengths wait in `along` until the running sum below.
    const size_t segments = n - 1;
    size_t i4 = 0;
    for (; i4 + 4 <= segments; i4 += 4) {
        Float4 x = P[i4 + 1] - P[i4], y = P[i4 + 2] - P[i4 + 1];
        Float4 z = P[i4 + 3] - P[i4 + 2], w = P[i4 + 4] - P[i4 + 3];
        x *= x;
        y *= y;
        z *= z;
        w *= w;
        Transpose4(x, y, z, w);
        const Float4 l2 = x + y + z;
        const Mask4 some = l2 > Splat4(kDegenerate2);
        const Float4 l = Sqrt4(l2);
        Store4(along + i4, Keep4(some, l));
        Store4(invLen + i4, Keep4(some, Splat4(1.0f) / l));
    }
    for (; i4 < segments; ++i4) {
        const Float4 d = P[i4 + 1] - P[i4];
        const float l2 = Dot3(d, d);
        const float l = std::sqrt(l2);
        along[i4] = l2 > kDegenerate2 ? l : 0.0f;
        invLen[i4] = l2 > kDegenerate2 ? 1.0f / l : 0.0f;
    }
    invLen[n - 1] = 0.0f;
    along[n - 1] = 0.0f;

    // Whether dPrev has a direction yet: the tangents before the first segment of some length are
    // the only ones without, and take that segment's. Each tangent waits unscaled, its squared
    // length beside it, for the square roots below.
    w.sums2.resize(n + 3);
    float* s2s = w.sums2.data();
    Float4 dPrev{};
    bool hasDir = false;
    if (closed) {
        const Float4 d = P[n - 1] - P[n - 2];
        const float l2 = Dot3(d, d);
        if (l2 > kDegenerate2) {
            dPrev = d * Splat4(1.0f / std::sqrt(l2));
            hasDir = true;
        }
    }
    size_t firstTangent = hasDir ? 0 : n;
    float length = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const float segment = along[i];
        along[i] = length;
        Float4 dNext = dPrev;  // a repeated point keeps the last direction
        if (i + 1 < n) {
            if (invLen[i] > 0.0f) {
                dNext = (P[i + 1] - P[i]) * Splat4(invLen[i]);
                length += segment;
                hasDir = true;
            }
        } else if (closed) {
            const Float4 d = P[1] - P[0];
            const float l2 = Dot3(d, d);
            if (l2 > kDegenerate2) {
                dNext = d * Splat4(1.0f / std::sqrt(l2));
                hasDir = true;
            }
        }
        const Float4 sum = dPrev + dNext;
        const float s2 = Dot3(sum, sum);
        const bool turns = s2 > kDegenerate2;
        T[i] = turns ? sum : dNext;  // hairpin or start
        s2s[i] = turns ? s2 : 1.0f;
        if (hasDir && firstTangent == n)
            firstTangent = i;
        dPrev = dNext;
    }
    s2s[n] = s2s[n + 1] = s2s[n + 2] = 1.0f;
    for (size_t i = 0; i < n; i += 4) {
        const Float4 scale = Splat4(1.0f) / Sqrt4(Load4(s2s + i));
        for (size_t k = 0; k < 4 && i + k < n; ++k)
            T[i + k] *= Splat4(scale[k]);
    }
    if (firstTangent == n)
        std::fill(T, T + n, Float4{0.0f, 0.0f, 1.0f, 0.0f});
    else
        std::fill(T, T + firstTangent, T[firstTangent]);

    std::vector<MeshVertex>& verts = _mesh->MutableVertices();
    verts.resize(VertexCount(n, e, caps, closed));
    float* out = &verts.data()->position.x;
    const float first = _firstRadius < 0.0f ? _radius : _firstRadius;
    const float invLength = length > 0.0f ? 1.0f / length : 0.0f;
    // Radius and v of point i, both linear in the length run so far.
    const float taper = (_radius - first) * invLength;
    const float vScale = _uvAlongLength ? invLength : _uvScale;
    Vector3 lo = _points[0], hi = _points[0];
    for (size_t i = 1; i < n; ++i) {
        lo = glm::min(lo, _points[i]);
        hi = glm::max(hi, _points[i]);
    }
    const Float4* ringC = w.ringCos.data();
    const Float4* ringS = w.ringSin.data();
    const Float4* ringU = w.ringU.data();
    // A vertex is two halves of four floats: position and the normal's x, then the normal's y
    // and z and the uv. Around the ring only the circle's cosine and sine change, so each half is
    // a sum of a few whole-ring terms, written straight into the mesh.
    auto emitRing = [&](size_t i, Float4 ni) {
        const Float4 bi = Cross3(T[i], ni);
        const float ri = first + taper * along[i];
        Float4 R = Splat4(ri);
        R[3] = 1.0f;
        const Float4 Nq = __builtin_shufflevector(ni, ni, 0, 1, 2, 0);
        const Float4 Bq = __builtin_shufflevector(bi, bi, 0, 1, 2, 0);
        const Float4 V{0.0f, 0.0f, 0.0f, along[i] * vScale};
        const Float4 pi = P[i];
        for (size_t j = 0; j < cols; ++j) {
            const Float4 dir = Nq * ringC[j] + Bq * ringS[j];
            Store4(out, pi + dir * R);
            Store4(out + 4, __builtin_shufflevector(dir, ringU[j] + V, 1, 2, 6, 7));
            out += 8;
        }
    };

    // Frames carried along by double reflection (rotation minimising), so the tube never twists.
    // Both reflections of a step depend on the points alone, so they are made first, each step's
    // pair as one matrix of three columns: the frame itself then goes through a short sum per
    // step, and the long arithmetic of the steps does not wait on one another. Rounding is taken
    // out of the frame every few steps rather than every step, far below what a picture shows.
    w.steps.resize(3 * (n - 1));
    Float4* M = w.steps.data();
    for (size_t i = 0; i + 1 < n; ++i) {
        const Float4 v1 = P[i + 1] - P[i];
        const float k = 2.0f * invLen[i] * invLen[i];  // 0: no first reflection
        const Float4 t = T[i] - Splat4(k * Dot3(v1, T[i])) * v1;
        const Float4 v2 = T[i + 1] - t;
        const float c2 = Dot3(v2, v2);
        const float c = c2 > kDegenerate2 ? 2.0f / c2 : 0.0f;
        // The second reflection of the first one's result is the second along w, the first
        // reflection of v2: x - k (v1.x) v1 - c (w.x) v2.
        const Float4 w = v2 - Splat4(k * Dot3(v1, v2)) * v1;
        const Float4 kv1 = Splat4(k) * v1, cv2 = Splat4(c) * v2;
        M[3 * i] = Float4{1.0f, 0.0f, 0.0f, 0.0f} - kv1 * Splat4(v1[0]) - cv2 * Splat4(w[0]);
        M[3 * i + 1] = Float4{0.0f, 1.0f, 0.0f, 0.0f} - kv1 * Splat4(v1[1]) - cv2 * Splat4(w[1]);
        M[3 * i + 2] = Float4{0.0f, 0.0f, 1.0f, 0.0f} - kv1 * Splat4(v1[2]) - cv2 * Splat4(w[2]);
    }
    // An open tube writes each ring as soon as its frame is known.
    constexpr size_t kTidyEvery = 32;
    Float4 rr = ToFloat4(AnyPerpendicular(ToVector3(T[0])));
    N[0] = rr;
    if (!closed)
        emitRing(0, rr);
    for (size_t i = 0; i + 1 < n; ++i) {
        rr = M[3 * i] * Splat4(rr[0]) + M[3 * i + 1] * Splat4(rr[1]) + M[3 * i + 2] * Splat4(rr[2]);
        if (i % kTidyEvery == kTidyEvery - 1 || i + 2 == n) {
            // Exactly perpendicular and of unit length again; it is all but unit already, so
            // one Newton step replaces the square root.
            rr -= T[i + 1] * Splat4(Dot3(rr, T[i + 1]));
            const float l2 = Dot3(rr, rr);
            if (l2 > 0.5f && l2 < 1.5f)
                rr *= Splat4(1.5f - 0.5f * l2);
            else
                rr = l2 > 1e-8f ? rr * Splat4(1.0f / std::sqrt(l2))
                                : ToFloat4(AnyPerpendicular(ToVector3(T[i + 1])));
        }
        N[i + 1] = rr;
        if (!closed)
            emitRing(i + 1, rr);
    }
    if (closed) {
        // Spread the twist left at the seam over the ring so both ends meet.
        const Vector3 n0 = ToVector3(N[0]), nLast = ToVector3(N[n - 1]);
        const float twist =
            std::atan2(glm::dot(glm::cross(nLast, n0), ToVector3(T[0])), glm::dot(nLast, n0));
        if (std::abs(twist) > 1e-6f)
            for (size_t i = 1; i < n; ++i) {
                const float a = twist * static_cast<float>(i) / static_cast<float>(n - 1);
                N[i] = N[i] * Splat4(std::cos(a)) + Cross3(T[i], N[i]) * Splat4(std::sin(a));
            }
        for (size_t i = 0; i < n; ++i)
            emitRing(i, N[i]);
    }
    if (caps) {
        MeshVertex* cap = verts.data() + n * cols;
        const size_t ends[2] = {0, n - 1};
        for (int k = 0; k < 2; ++k) {
            const size_t i = ends[k];
            const Vector3 ti = ToVector3(T[i]), ni = ToVector3(N[i]), bi = glm::cross(ti, ni);
            const Vector3 normal = k == 0 ? -ti : ti;
            const Vector3 pi = _points[i];
            const float ri = first + taper * along[i];
            *cap++ = {pi, normal, {0.5f, 0.5f}};
            for (size_t j = 0; j < cols; ++j) {
                const Vector2 c = w.circle[j];
                *cap++ = {pi + (ni * c.x + bi * c.y) * ri,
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
