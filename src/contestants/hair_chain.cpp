#include "contestants/hair_chain.h"

#include <algorithm>
#include <utility>

namespace contestants {

void FallRows(std::span<HairRow> rows, float gravity, float dt, float terminalSpeed) {
    if (!(dt > 0.0f))
        return;
    const engine::Float4 gdt = engine::Splat4(gravity * dt), step = engine::Splat4(dt);
    const engine::Float4 zero = engine::Splat4(0.0f), slowest = engine::Splat4(-terminalSpeed);
    for (HairRow& r : rows) {
        const engine::Float4 v = engine::Max4(engine::Load4(r.vy) + gdt, slowest);
        const engine::Float4 y = engine::Load4(r.y) + v * step;
        const engine::Mask4 airborne = y > zero;
        engine::Store4(r.vy, engine::Keep4(airborne, v));
        engine::Store4(r.y, engine::Keep4(airborne, y));
    }
}

void HairTubeOut::SetFrame(const engine::Matrix4x4& w) {
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            m[row * 4 + col] = engine::Splat4(w[col][row]);
    moveOnly = glm::mat3(w) == glm::mat3(1.0f);
    worldToLocal = w;
}

engine::Vector3 HairTubeOut::Local(const engine::Vector3& p) const {
    return engine::Vector3(worldToLocal * engine::Vector4(p, 1.0f));
}

inline void HairTubeOut::Write(size_t i, engine::Float4 x, engine::Float4 y, engine::Float4 z) {
    engine::Float4 lx, ly, lz;
    if (moveOnly) {
        lx = x + m[3];
        ly = y + m[7];
        lz = z + m[11];
    } else {
        lx = m[0] * x + m[1] * y + m[2] * z + m[3];
        ly = m[4] * x + m[5] * y + m[6] * z + m[7];
        lz = m[8] * x + m[9] * y + m[10] * z + m[11];
    }
    if (even) {
        static_assert(sizeof(engine::Vector3) == 3 * sizeof(float));
        engine::Float4 p[kHairStrands] = {lx, ly, lz, nextX};
        nextX = lx;
        engine::Transpose4(p[0], p[1], p[2], p[3]);
        for (int t = 0; t < kHairStrands; ++t)
            engine::Store4(&tail[t][-static_cast<std::ptrdiff_t>(i)].x, p[t]);
        return;
    }
    for (size_t t = 0; t < tubes; ++t)
        if (i < counts[t])
            tail[t][-static_cast<std::ptrdiff_t>(i)] = {lx[t], ly[t], lz[t]};
}

namespace {

// A strand lying on the floor is pulled up towards the hanging part link by link, each link
// keeping a smaller part of its predecessor's height, so within a few links the heights pass
// through the denormal range, where an operation costs up to a hundred cycles. The desktop and
// phones flush those to zero; where nothing can, heights below this one (whose squares are still
// ordinary floats) are the floor.
constexpr float kFloorHeight = 1e-18f;

inline void Link(float* x, float* y, float* z, engine::Float4& px, engine::Float4& py,
                 engine::Float4& pz, engine::Float4 gap) {
    const engine::Float4 dx = px - engine::Load4(x);
    const engine::Float4 dy = py - engine::Load4(y);
    const engine::Float4 dz = pz - engine::Load4(z);
    const engine::Float4 len2 = dx * dx + dy * dy + dz * dz;
    const engine::Float4 s =
        engine::Keep4(len2 > engine::Splat4(1e-10f), gap * engine::ReciprocalSqrt4(len2));
    px -= dx * s;
    py -= dy * s;
    pz -= dz * s;
    if constexpr (!engine::kFlushesDenormals)
        py = engine::ZeroBelow4(py, engine::Splat4(kFloorHeight));
    engine::Store4(x, px);
    engine::Store4(y, py);
    engine::Store4(z, pz);
}

// Rows [from, to) of N chains side by side. The chain state lives in locals: kept in the walks,
// every store into the rows could alias it and force a reload into the chain.
template <size_t N>
void Pull(HairChainWalk* const* walks, size_t from, size_t to) {
    engine::Float4 px[N], py[N], pz[N];
    HairRow* rows[N];
    HairTubeOut* tubes[N];
    for (size_t j = 0; j < N; ++j) {
        px[j] = walks[j]->px;
        py[j] = walks[j]->py;
        pz[j] = walks[j]->pz;
        rows[j] = walks[j]->rows;
        tubes[j] = walks[j]->tubes;
    }
    const engine::Float4 gap = walks[0]->gap;  // one tuning for everyone
    for (size_t i = from; i < to; ++i) {
        for (size_t j = 0; j < N; ++j) {
            HairRow& r = rows[j][i];
            Link(r.x, r.y, r.z, px[j], py[j], pz[j], gap);
        }
        for (size_t j = 0; j < N; ++j)
            if (tubes[j])
                tubes[j]->Write(i, px[j], py[j], pz[j]);
    }
    for (size_t j = 0; j < N; ++j) {
        walks[j]->px = px[j];
        walks[j]->py = py[j];
        walks[j]->pz = pz[j];
    }
}

}  // namespace

void PullAbreast(std::span<HairChainWalk*> walks) {
    const size_t count = std::min(walks.size(), kHairChainsAbreast);
    for (size_t j = 1; j < count; ++j)  // a handful: insertion order
        for (size_t k = j; k > 0 && walks[k - 1]->n < walks[k]->n; --k)
            std::swap(walks[k - 1], walks[k]);
    size_t from = 0;
    for (size_t going = count; going > 0; --going) {
        const size_t to = walks[going - 1]->n;
        switch (going) {
            case 4:
                Pull<4>(walks.data(), from, to);
                break;
            case 3:
                Pull<3>(walks.data(), from, to);
                break;
            case 2:
                Pull<2>(walks.data(), from, to);
                break;
            default:
                Pull<1>(walks.data(), from, to);
                break;
        }
        from = to;
    }
}

void WriteTubes(std::span<const HairRow> rows, HairTubeOut& tubes) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const HairRow& r = rows[i];
        tubes.Write(i, engine::Load4(r.x), engine::Load4(r.y), engine::Load4(r.z));
    }
}

}  // namespace contestants
