#include "engine/physics/uniform_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace engine::physics {
namespace {

struct Item {
    bool live = false;
    int layer = 0;
    Aabb box;
};

Aabb RandomBox(std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-30.0f, 30.0f);
    std::uniform_real_distribution<float> size(0.0f, 1.0f);
    std::uniform_int_distribution<int> big(0, 19);
    const Vector3 c(pos(rng), pos(rng) * 0.1f, pos(rng));
    // Now and then one wider than a cell, which the grid keeps aside.
    const Vector3 h =
        big(rng) == 0 ? Vector3(8.0f, 1.0f, 3.0f) : Vector3(size(rng), size(rng), size(rng));
    return {c - h, c + h};
}

std::vector<uint32_t> BruteForce(const std::vector<Item>& items, const Aabb& q, uint32_t mask) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < items.size(); ++i)
        if (items[i].live && ((mask >> items[i].layer) & 1u) && items[i].box.IsFinite() &&
            items[i].box.Overlaps(q))
            out.push_back(i);
    return out;
}

TEST(UniformGrid, QueriesMatchABruteForceScanThroughInsertsMovesLayerChangesAndRemovals) {
    std::mt19937 rng(7);
    UniformGrid grid(2.0f);
    std::vector<Item> items(600);
    std::uniform_int_distribution<int> layer(0, 3);
    std::uniform_int_distribution<int> op(0, 9);
    std::uniform_int_distribution<uint32_t> pick(0, 599);
    for (int round = 0; round < 4000; ++round) {
        const uint32_t i = pick(rng);
        Item& it = items[i];
        const int o = op(rng);
        if (!it.live) {
            it = {true, layer(rng), RandomBox(rng)};
            grid.Insert(i, it.layer, it.box);
        } else if (o == 3) {
            // As a sphere, the hair's way: now and then on a cell border, or wider than half a
            // cell (which takes the general way).
            Vector3 c = it.box.Center() + Vector3(0.3f, 0.0f, -0.2f);
            if (round % 5 == 0)
                c = {std::round(c.x * 0.5f) * 2.0f, c.y, std::round(c.z * 0.5f) * 2.0f};
            const float r = round % 11 == 0 ? 1.6f : 0.25f;
            it.box = {c - Vector3(r), c + Vector3(r)};
            if (!UniformGrid::SphereMoves(grid).Move(i, Float4{c.x, c.y, c.z, r}))
                grid.Move(i, it.box);
        } else if (o < 6) {
            // Small moves mostly stay in the cell; some jump far.
            const Vector3 d = o < 4 ? Vector3(0.3f, 0.0f, -0.2f) : Vector3(17.0f, 0.0f, 5.0f);
            it.box = {it.box.min + d, it.box.max + d};
            if (o == 5 && round % 7 == 0)
                it.box.min.x = std::nanf("");
            grid.Move(i, it.box);
        } else if (o < 8) {
            it.layer = layer(rng);
            grid.SetLayer(i, it.layer);
        } else {
            it.live = false;
            grid.Remove(i);
        }
        if (round % 50 == 0) {
            const Aabb q = RandomBox(rng);
            const uint32_t mask = (round / 50) % 2 ? 0xFFFFFFFFu : 0b0101u;
            std::vector<uint32_t> got;
            grid.Query(q, mask, [&](uint32_t j) { got.push_back(j); });
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, BruteForce(items, q, mask)) << "round " << round;
        }
        if (round == 2000)
            grid.SetCellSize(3.5f);
    }
    // An enormous query scans the layers instead of the cells, with the same answer.
    const Aabb all{Vector3(-1e30f), Vector3(1e30f)};
    std::vector<uint32_t> got;
    grid.Query(all, 0xFFFFFFFFu, [&](uint32_t j) { got.push_back(j); });
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, BruteForce(items, all, 0xFFFFFFFFu));
}

TEST(UniformGrid, CountsMembersPerLayerAndForgetsEmptiedLayers) {
    UniformGrid grid;
    grid.Insert(0, 3, {{0, 0, 0}, {1, 1, 1}});
    grid.Insert(5, 3, {{4, 0, 4}, {5, 1, 5}});
    EXPECT_EQ(grid.Count(3), 2u);
    EXPECT_EQ(grid.layersInUse(), 1u << 3);
    grid.Remove(0);
    grid.Remove(5);
    EXPECT_EQ(grid.layersInUse(), 0u);
    EXPECT_FALSE(grid.Contains(5));
}

TEST(UniformGrid, SphereMovesLeaveWhatTheyCannotPlaceToTheGeneralWay) {
    UniformGrid grid(2.0f);
    grid.Insert(0, 0, {{0, 0, 0}, {0.5f, 0.5f, 0.5f}});
    const float nan = std::nanf("");
    struct Case {
        Float4 sphere;
        bool placed;
    };
    const Case cases[] = {
        {{3.0f, 0.0f, -3.0f, 0.25f}, true},
        {{-2.0f, 1.0f, 4.0f, 0.0f}, true},   // a point on a cell corner
        {{3.0f, 0.0f, -3.0f, 1.5f}, false},  // wider than half a cell
        {{3.0f, 0.0f, -3.0f, -0.1f}, false},
        {{nan, 0.0f, 0.0f, 0.25f}, false},
        {{0.0f, INFINITY, 0.0f, 0.25f}, false},
        {{5.0e9f, 0.0f, 1.0f, 0.25f}, false},  // far beyond any cell number the floor can give
    };
    for (const Case& c : cases) {
        const Vector3 centre(c.sphere[0], c.sphere[1], c.sphere[2]);
        const Aabb before = grid.BoundsOf(0);
        EXPECT_EQ(UniformGrid::SphereMoves(grid).Move(0, c.sphere), c.placed) << c.sphere[0];
        if (!c.placed) {
            EXPECT_EQ(grid.BoundsOf(0).min.x, before.min.x) << "moved nothing";
            continue;
        }
        // Found by a query around the centre, and only there.
        std::vector<uint32_t> got;
        grid.Query({centre - Vector3(0.01f), centre + Vector3(0.01f)}, 1u,
                   [&](uint32_t j) { got.push_back(j); });
        EXPECT_EQ(got, std::vector<uint32_t>{0}) << c.sphere[0];
        got.clear();
        grid.Query({centre + Vector3(2.0f), centre + Vector3(2.1f)}, 1u,
                   [&](uint32_t j) { got.push_back(j); });
        EXPECT_TRUE(got.empty());
    }
}

}  // namespace
}  // namespace engine::physics
