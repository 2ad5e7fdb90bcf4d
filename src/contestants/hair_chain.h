// The hair's chain arithmetic on flat arrays, apart from any object: the segments' fall, the
// follow pass that pulls each link one gap behind the one before it, and the tube points written
// as each row is placed. Four strands of one character sit side by side in a row, so every step
// works on all four at once in vector lanes; several characters' chains are pulled abreast.
// Never allocates, never touches a component.
#pragma once

#include <cstddef>
#include <span>

#include "engine/core/float4.h"
#include "engine/core/math.h"

namespace contestants {

inline constexpr int kHairStrands = 4;

// Link i of all four strands of one character.
struct alignas(16) HairRow {
    float x[kHairStrands], y[kHairStrands], z[kHairStrands];
    float vy[kHairStrands];  // falling speed, see FallRows
};

// The segments' weight between two passes: every row falls under `gravity` (negative, in units
// a second squared) for `dt` seconds onto the floor (y = 0), where it stops, never faster than
// `terminalSpeed`. Nothing happens for a dt that is not positive.
void FallRows(std::span<HairRow> rows, float gravity, float dt, float terminalSpeed);

// Where one chain's tube points go as its rows are placed: each tube's point list, tail tip
// first, in a frame of its own (the character root's). Set up with SetFrame and the tails.
struct HairTubeOut {
    engine::Float4 m[12];   // rows of the world-to-local matrix, each coefficient splatted
    bool moveOnly = false;  // the frame is neither turned nor scaled: a shift is enough
    bool even = false;      // four tubes of as many points as chain rows
    engine::Vector3* tail[kHairStrands] = {};  // where each tube's tail tip goes
    size_t counts[kHairStrands] = {};          // points of each tube taken from the chain
    size_t tubes = 0;
    // With even tubes each point goes out as one four-float store whose last lane lands on the
    // x of the point after it, written just before: these are those x values, tube by tube.
    engine::Float4 nextX{};
    engine::Matrix4x4 worldToLocal{1.0f};

    void SetFrame(const engine::Matrix4x4& worldToLocal);
    engine::Vector3 Local(const engine::Vector3& p) const;
    // Row i's four points (world x, y and z of every strand) into the tubes.
    void Write(size_t i, engine::Float4 x, engine::Float4 y, engine::Float4 z);
};

// One chain being pulled row by row from its anchors (px, py, pz: the previous link of every
// strand, the anchors at the start), feeding its tubes when set.
struct HairChainWalk {
    HairRow* rows = nullptr;
    size_t n = 0;
    engine::Float4 px{}, py{}, pz{};
    engine::Float4 gap{};
    HairTubeOut* tubes = nullptr;
};

// Pulls every chain of `walks` (at most four) to its end, side by side: each link waits on the
// one before it, so only independent chains in flight keep the vector unit busy. Longest first,
// each chain dropping out of the group as it ends; the order of `walks` is changed. All pull
// with the first one's gap.
// Each segment goes `gap` from its predecessor, towards where it was; a link of 1e-5 or less has
// no direction, and the segment lands on its predecessor.
void PullAbreast(std::span<HairChainWalk*> walks);
inline constexpr size_t kHairChainsAbreast = 4;

// Writes every row of `rows` into `tubes` without moving anything.
void WriteTubes(std::span<const HairRow> rows, HairTubeOut& tubes);

}  // namespace contestants
