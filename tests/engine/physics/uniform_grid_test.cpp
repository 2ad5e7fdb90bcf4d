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

// What the grid finds in `q` on the layers of `mask`, sorted, to compare with a scan.
std::vector<uint32_t> Found(const UniformGrid& grid, const Aabb& q, uint32_t mask) {
    std::vector<uint32_t> got;
    grid.Query(q, mask, [&](uint32_t j) { got.push_back(j); });
    std::sort(got.begin(), got.end());
    return got;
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
            // Radii that grow in place: the sphere's owner widens the layer first.
            const float r = round % 11 == 0 ? 1.6f : (round % 3 == 0 ? 0.9f : 0.05f);
            it.box = {c - Vector3(r), c + Vector3(r)};
            grid.Widen(i, r);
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
            const std::vector<uint32_t> got = Found(grid, q, mask);
            const std::vector<uint32_t> expected = BruteForce(items, q, mask);
            EXPECT_EQ(got, expected) << "round " << round;
            EXPECT_EQ(grid.Any(q, mask, [](uint32_t) { return true; }), !expected.empty());
        }
        if (round == 2000)
            grid.SetCellSize(3.5f);
    }
    // An enormous query scans the layers instead of the cells, with the same answer.
    const Aabb all{Vector3(-1e30f), Vector3(1e30f)};
    EXPECT_EQ(Found(grid, all, 0xFFFFFFFFu), BruteForce(items, all, 0xFFFFFFFFu));
}

// A query looks only as far round its box as the widest item of the layer reaches; each case puts
// one item just within or just beyond a query box's reach and asks whether it is found.
TEST(UniformGrid, QueriesFindItemsReachingIntoTheBoxFromNeighbouringCells) {
    struct Case {
        const char* name;
        Vector3 centre;
        float half;  // the item's half width
        float gap;   // from the item's bounds to the box; 0 touches, below 0 overlaps
    };
    const float touch = 0.0f, apart = 1e-3f;
    const Case cases[] = {
        {"a segment touching from the next cell", {7.9f, 0, 3}, 0.25f, touch},
        {"a segment just clear", {7.9f, 0, 3}, 0.25f, apart},
        {"a wide item reaching across a cell", {12.1f, 0, 3}, 3.9f, touch},
        {"a wide item just clear", {12.1f, 0, 3}, 3.9f, apart},
        {"centred on a cell corner", {8.0f, 0, 8.0f}, 0.5f, touch},
        {"far from the origin", {6.0e4f + 7.9f, 0, -4.0e4f}, 0.25f, touch},
        {"far out and just clear", {6.0e4f + 7.9f, 0, -4.0e4f}, 0.25f, 0.05f},
        {"a point", {3.0f, 0, 3}, 0.0f, touch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int way = 0; way < 4; ++way) {
            UniformGrid grid(8.0f);
            // Smaller neighbours on the same layer keep its reach honest.
            grid.Insert(1, 2,
                        {c.centre + Vector3(40, 0, 0) - Vector3(0.1f),
                         c.centre + Vector3(40, 0, 0) + Vector3(0.1f)});
            const Aabb item{c.centre - Vector3(c.half), c.centre + Vector3(c.half)};
            if (way == 0) {
                grid.Insert(0, 2, item);
            } else if (way == 1) {
                // Small at first, then grown in place.
                grid.Insert(0, 2, {c.centre - Vector3(0.01f), c.centre + Vector3(0.01f)});
                grid.Move(0, item);
            } else if (way == 2) {
                // Grown in place as a sphere, widened first.
                grid.Insert(0, 2, {c.centre, c.centre});
                grid.Widen(0, c.half);
                ASSERT_TRUE(UniformGrid::SphereMoves(grid).Move(
                    0, Float4{c.centre.x, c.centre.y, c.centre.z, c.half}));
            } else {
                // Widened on another layer, moved to this one, and the cells resized.
                grid.Insert(0, 5, {c.centre, c.centre});
                grid.Widen(0, c.half);
                grid.SetLayer(0, 2);
                grid.SetCellSize(9.0f);
                ASSERT_TRUE(UniformGrid::SphereMoves(grid).Move(
                    0, Float4{c.centre.x, c.centre.y, c.centre.z, c.half}));
            }
            // A box of half width 2 to the item's left, `gap` from its bounds.
            const float right = grid.BoundsOf(0).min.x - c.gap;
            const float left = right - 4.0f;
            const Aabb box{{left, -1, c.centre.z - 2}, {right, 1, c.centre.z + 2}};
            const bool expected = grid.BoundsOf(0).Overlaps(box);
            EXPECT_EQ(expected, c.gap <= 0.0f) << "way " << way;
            std::vector<uint32_t> got;
            grid.Query(box, 1u << 2, [&](uint32_t j) { got.push_back(j); });
            EXPECT_EQ(got, expected ? std::vector<uint32_t>{0} : std::vector<uint32_t>{})
                << "way " << way;
            EXPECT_EQ(grid.Any(box, 1u << 2, [](uint32_t) { return true; }), expected)
                << "way " << way;
        }
    }
    // An emptied layer forgets its reach; what is placed on it next is still found.
    UniformGrid grid(8.0f);
    grid.Insert(0, 0, {{0, 0, 0}, {7, 1, 7}});
    grid.Remove(0);
    EXPECT_FALSE(grid.Any({Vector3(-100), Vector3(100)}, 1u, [](uint32_t) { return true; }));
    grid.Insert(0, 0, {{7.8f, 0, 0}, {7.9f, 0, 0.1f}});
    EXPECT_TRUE(grid.Any({{4, 0, 0}, {7.8f, 0, 0}}, 1u, [](uint32_t) { return true; }));
}

// Queries skip cells known to be empty; cells far apart share that knowledge (every 128 cells
// here, 256 units). Items come and go on such shared spots, and each query must still match a
// scan: a cell emptied must not hide its far twins, a cell filled must not be skipped.
TEST(UniformGrid, QueriesMatchAScanWhereFarCellsShareTheirEmptiness) {
    std::mt19937 rng(11);
    UniformGrid grid(2.0f);
    std::vector<Item> items(60);
    std::uniform_int_distribution<int> twin(-1, 1);
    std::uniform_int_distribution<int> spot(0, 2);
    std::uniform_real_distribution<float> jitter(-1.5f, 1.5f);
    std::uniform_int_distribution<uint32_t> pick(0, 59);
    const auto place = [&] {
        // Three spots, each with twins 256 units away in x, z or both; some straddle a border.
        const Vector3 c(3.0f + 4.0f * static_cast<float>(spot(rng)) +
                            256.0f * static_cast<float>(twin(rng)) + jitter(rng),
                        0.0f, 1.0f + 256.0f * static_cast<float>(twin(rng)) + jitter(rng));
        return Aabb{c - Vector3(0.3f), c + Vector3(0.3f)};
    };
    for (int round = 0; round < 3000; ++round) {
        const uint32_t i = pick(rng);
        Item& it = items[i];
        if (!it.live) {
            it = {true, static_cast<int>(i % 2), place()};
            grid.Insert(i, it.layer, it.box);
        } else if (round % 3 == 0) {
            it.live = false;
            grid.Remove(i);
        } else {
            it.box = place();
            grid.Move(i, it.box);
        }
        const Aabb q = place();
        for (const uint32_t mask : {1u, 3u}) {
            const std::vector<uint32_t> got = Found(grid, q, mask);
            const std::vector<uint32_t> expected = BruteForce(items, q, mask);
            ASSERT_EQ(got, expected) << "round " << round;
            ASSERT_EQ(grid.Any(q, mask, [](uint32_t) { return true; }), !expected.empty());
        }
    }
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
