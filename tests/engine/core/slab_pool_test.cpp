#include "engine/core/slab_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "scene_fixture.h"

namespace engine {
namespace {

size_t SlabsOfAllPools() {
    size_t n = 0;
    for (const SlabPoolBase* pool : SlabPools())
        n += pool->slabCount();
    return n;
}

// Room set aside is taken from the system at once, and handing it out later takes nothing more,
// across several slabs and after blocks come back.
TEST(SlabPoolTest, ReservedBlocksAreHandedOutWithoutFreshSlabs) {
    SlabPool<16> pool;
    constexpr size_t kSize = 48, kCount = 5000;
    const size_t cls = SlabPool<16>::ClassOf(kSize);
    pool.Reserve(cls, kCount);
    const size_t reserved = pool.slabCount();
    EXPECT_EQ(reserved, (kCount * kSize + SlabPool<16>::kSlabBytes - 1) / SlabPool<16>::kSlabBytes);
    pool.Reserve(cls, kCount);  // already there
    EXPECT_EQ(pool.slabCount(), reserved);
    std::vector<void*> blocks;
    for (size_t i = 0; i < kCount; ++i)
        blocks.push_back(pool.Allocate(kSize));
    EXPECT_EQ(pool.slabCount(), reserved);
    EXPECT_EQ(pool.handedOut(cls), kCount);
    for (void* b : blocks)
        pool.Release(b, kSize);
    // The blocks given back count as room: no new slab for the same again.
    pool.Reserve(cls, kCount);
    EXPECT_EQ(pool.slabCount(), reserved);
    for (size_t i = 0; i < kCount; ++i)
        blocks[i] = pool.Allocate(kSize);
    EXPECT_EQ(pool.slabCount(), reserved);
    for (void* b : blocks)
        pool.Release(b, kSize);
}

// A part with its own material, as a pick-up's gem has: children, components, a material
// instance and its property lists all come from pools.
void BuildPart(GameObject& root) {
    GameObject& gem = root.scene().CreateGameObject("part", &root.transform());
    auto& r = gem.AddComponent<MeshRenderer>();
    r.material().SetColor(Color(1, 0, 0, 1));
    r.material().SetFloat("_Glow", 0.5f);
}

class SlabReserveTest : public testing_support::SceneFixture {};

// A stock topped up after ReserveStock takes no fresh memory from any pool in its builds; the
// same top-up without it does.
TEST_F(SlabReserveTest, AReservedStockTopUpTakesNoFreshSlabs) {
    Prefab prefab("thing", BuildPart, [](GameObject&) {});
    ASSERT_EQ(prefab.Stock(4), 4u);  // the first builds are measured
    constexpr size_t kTopUp = 3000;
    prefab.ReserveStock(4 + kTopUp);
    const size_t before = SlabsOfAllPools();
    EXPECT_EQ(prefab.Stock(4 + kTopUp), kTopUp);
    EXPECT_EQ(SlabsOfAllPools(), before);

    const size_t unreserved = SlabsOfAllPools();
    EXPECT_EQ(prefab.Stock(4 + 2 * kTopUp), kTopUp);
    EXPECT_GT(SlabsOfAllPools(), unreserved);
}

}  // namespace
}  // namespace engine
