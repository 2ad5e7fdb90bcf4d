// The chain arithmetic alone, on hand-made rows: no scene, no objects.
#include "contestants/hair_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace contestants {
namespace {

constexpr float kGap = 0.5f;

engine::Vector3 At(const HairRow& r, int k) {
    return {r.x[k], r.y[k], r.z[k]};
}

// A chain of `n` rows whose strand k starts at its anchor and wanders off in a bent line.
std::vector<HairRow> Chain(size_t n, float bend) {
    std::vector<HairRow> rows(n);
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < kHairStrands; ++k) {
            const float t = static_cast<float>(i);
            rows[i].x[k] = static_cast<float>(k) + std::sin(t * bend);
            rows[i].y[k] = 0.3f * static_cast<float>(k % 2);
            rows[i].z[k] = -0.7f * t;
            rows[i].vy[k] = 0.0f;
        }
    return rows;
}

HairChainWalk WalkOf(std::vector<HairRow>& rows, const engine::Vector3& anchor) {
    HairChainWalk w;
    w.rows = rows.data();
    w.n = rows.size();
    w.gap = engine::Splat4(kGap);
    for (int k = 0; k < kHairStrands; ++k) {
        w.px[k] = anchor.x + static_cast<float>(k);
        w.py[k] = anchor.y;
        w.pz[k] = anchor.z;
    }
    return w;
}

void Pull(std::vector<HairRow>& rows, const engine::Vector3& anchor) {
    HairChainWalk w = WalkOf(rows, anchor);
    HairChainWalk* walks[] = {&w};
    PullAbreast(walks);
}

TEST(HairChainTest, EveryLinkEndsOneGapFromItsPredecessorOnTheLineTowardsWhereItWas) {
    std::vector<HairRow> rows = Chain(60, 0.4f);
    const std::vector<HairRow> before = rows;
    const engine::Vector3 anchor{0.2f, 1.0f, 0.4f};
    Pull(rows, anchor);
    for (int k = 0; k < kHairStrands; ++k) {
        engine::Vector3 prev = anchor + engine::Vector3(static_cast<float>(k), 0, 0);
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "strand " << k << " row " << i);
            const engine::Vector3 p = At(rows[i], k);
            EXPECT_NEAR(glm::distance(p, prev), kGap, 1e-5f);
            // On the line from the predecessor to where the segment was.
            const engine::Vector3 towards = glm::normalize(At(before[i], k) - prev);
            EXPECT_NEAR(glm::dot(glm::normalize(p - prev), towards), 1.0f, 1e-5f);
            prev = p;
        }
    }
}

TEST(HairChainTest, ASegmentOnItsPredecessorLandsThereAndTheRestStillFollows) {
    std::vector<HairRow> rows = Chain(8, 0.0f);
    Pull(rows, {0, 0, 0.5f});  // a straight chain one gap apart
    for (int k = 0; k < kHairStrands; ++k) {
        rows[3].x[k] = rows[2].x[k];
        rows[3].y[k] = rows[2].y[k];
        rows[3].z[k] = rows[2].z[k] + 1e-6f;  // within 1e-5: no direction
    }
    Pull(rows, {0, 0, 0.5f});
    for (int k = 0; k < kHairStrands; ++k) {
        EXPECT_EQ(At(rows[3], k), At(rows[2], k)) << k;
        EXPECT_NEAR(glm::distance(At(rows[4], k), At(rows[3], k)), kGap, 1e-5f) << k;
    }
}

TEST(HairChainTest, ChainsPulledAbreastEndWhereEachAloneWould) {
    // Uneven lengths, so that chains leave the group at different rows, including an empty one.
    const std::vector<size_t> lengths[] = {{40}, {40, 7}, {3, 60, 22}, {10, 0, 90, 45}};
    for (const auto& group : lengths) {
        SCOPED_TRACE(testing::Message() << group.size() << " chains");
        std::vector<std::vector<HairRow>> alone, together;
        for (size_t j = 0; j < group.size(); ++j) {
            alone.push_back(Chain(group[j], 0.3f + 0.1f * static_cast<float>(j)));
            together.push_back(alone.back());
        }
        std::vector<HairChainWalk> walk;
        for (size_t j = 0; j < group.size(); ++j) {
            Pull(alone[j], {static_cast<float>(j), 0.5f, 0});
            walk.push_back(WalkOf(together[j], {static_cast<float>(j), 0.5f, 0}));
        }
        std::vector<HairChainWalk*> walks;
        for (HairChainWalk& w : walk)
            walks.push_back(&w);
        PullAbreast(walks);
        for (size_t j = 0; j < group.size(); ++j)
            for (size_t i = 0; i < group[j]; ++i)
                for (int k = 0; k < kHairStrands; ++k)
                    ASSERT_EQ(At(together[j][i], k), At(alone[j][i], k)) << j << " " << i;
    }
}

TEST(HairChainTest, RowsFallOntoTheFloorNoFasterThanTheTerminalSpeed) {
    std::vector<HairRow> rows(1);
    const float heights[kHairStrands] = {0.0f, 0.01f, 2.0f, 500.0f};
    for (int k = 0; k < kHairStrands; ++k) {
        rows[0].y[k] = heights[k];
        rows[0].vy[k] = 0.0f;
    }
    const float dt = 0.1f, g = -9.81f;
    FallRows(rows, g, dt, 10.0f);
    EXPECT_EQ(rows[0].y[0], 0.0f);  // on the floor already: stays, at rest
    EXPECT_EQ(rows[0].vy[0], 0.0f);
    EXPECT_EQ(rows[0].y[1], 0.0f);  // would go below: stops on the floor
    EXPECT_EQ(rows[0].vy[1], 0.0f);
    EXPECT_NEAR(rows[0].vy[2], g * dt, 1e-6f);
    EXPECT_NEAR(rows[0].y[2], 2.0f + g * dt * dt, 1e-6f);
    for (int i = 0; i < 100; ++i)
        FallRows(rows, g, dt, 10.0f);
    EXPECT_EQ(rows[0].y[2], 0.0f);
    EXPECT_EQ(rows[0].vy[3], -10.0f);  // still falling, at the terminal speed
    EXPECT_GT(rows[0].y[3], 0.0f);
    // No time, or time that is not a number, moves nothing.
    const std::vector<HairRow> before = rows;
    for (float none : {0.0f, -1.0f, std::nanf("")}) {
        FallRows(rows, g, none, 10.0f);
        EXPECT_EQ(rows[0].y[3], before[0].y[3]) << none;
        EXPECT_EQ(rows[0].vy[3], before[0].vy[3]) << none;
    }
}

// Tube outputs of four strands, tail tip first, as many points as the counts say.
struct Tubes {
    std::vector<std::vector<engine::Vector3>> points;
    HairTubeOut out;
    Tubes(const size_t (&counts)[kHairStrands], const engine::Matrix4x4& worldToLocal) {
        out.SetFrame(worldToLocal);
        out.tubes = kHairStrands;
        out.even = true;
        for (size_t t = 0; t < kHairStrands; ++t) {
            // One point more than taken, as the anchor point of a real tube lies after them.
            points.emplace_back(counts[t] + 1, engine::Vector3(-99.0f));
            out.counts[t] = counts[t];
            out.tail[t] = points[t].data() + (counts[t] ? counts[t] - 1 : 0);
            out.even = out.even && counts[t] == counts[0];
            out.nextX[t] = points[t][counts[t]].x;
        }
    }
};

TEST(HairChainTest, TubePointsRunFromTheTailTipInTheLocalFrame) {
    const std::vector<HairRow> rows = Chain(12, 0.5f);
    const engine::Matrix4x4 shift = glm::translate(engine::Matrix4x4(1.0f), {-3.0f, 0.5f, 2.0f});
    const engine::Matrix4x4 turn = glm::rotate(shift, 0.7f, engine::Vector3(0, 1, 0)) *
                                   glm::scale(engine::Matrix4x4(1.0f), engine::Vector3(2.0f));
    const struct {
        const char* name;
        engine::Matrix4x4 m;
        size_t counts[kHairStrands];
    } cases[] = {
        {"even, shifted", shift, {12, 12, 12, 12}},
        {"even, turned and scaled", turn, {12, 12, 12, 12}},
        {"uneven", turn, {12, 5, 0, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tubes tubes(c.counts, c.m);
        WriteTubes(std::span<const HairRow>(rows.data(), 12), tubes.out);
        for (int t = 0; t < kHairStrands; ++t) {
            const auto& pts = tubes.points[static_cast<size_t>(t)];
            const size_t n = c.counts[t];
            for (size_t j = 0; j < n; ++j) {
                const engine::Vector3 want(c.m * engine::Vector4(At(rows[n - 1 - j], t), 1.0f));
                EXPECT_LT(glm::distance(pts[j], want), 1e-4f) << t << " " << j;
            }
            // The point after them is untouched.
            EXPECT_EQ(pts[n], engine::Vector3(-99.0f)) << t;
        }
    }
}

}  // namespace
}  // namespace contestants
