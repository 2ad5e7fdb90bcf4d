/*
 * Grows a paged array across many page boundaries and checks that addresses, construction,
 * alignment, capacity and visiting order hold throughout.
 */
#include "engine/physics/paged_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace engine::physics {
namespace {

// The non-zero default shows that the constructor ran, and the 32-byte alignment is stricter than
// uint64_t alone would need.
struct Entry {
    uint64_t value = 7;
    alignas(32) float wide[8] = {};
};

// Entries never move: what the world holds by reference stays valid while it grows, and growing
// only adds pages.
TEST(PagedArray, GrowingKeepsEveryEntryWhereItWas) {
    PagedArray<Entry, 3> array;  // pages of 8
    EXPECT_EQ(array.capacity(), 0u);
    std::vector<const Entry*> where;
    for (uint64_t i = 0; i < 50; ++i) {
        Entry& e = array.emplace_back();
        EXPECT_EQ(e.value, 7u) << "constructed fresh";
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&e) % alignof(Entry), 0u);
        e.value = i;
        where.push_back(&e);
    }
    EXPECT_EQ(array.size(), 50u);
    // Fifty entries need 7 pages of 8, hence room for 56.
    EXPECT_EQ(array.capacity(), 56u);
    array.reserve(200);
    EXPECT_EQ(array.capacity(), 200u);
    array.reserve(10);
    EXPECT_EQ(array.capacity(), 200u) << "reserve never shrinks";
    for (uint64_t i = 50; i < 210; ++i)
        array.emplace_back().value = i;
    // 210 entries need 27 pages, hence room for 216.
    EXPECT_EQ(array.capacity(), 216u);
    for (size_t i = 0; i < where.size(); ++i)
        EXPECT_EQ(&array[i], where[i]) << i;
    uint64_t next = 0;
    bool inOrder = true;
    // After a first mismatch the && no longer evaluates next++, so the count stops there.
    array.ForEach([&](Entry& e) { inOrder = inOrder && e.value == next++; });
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(next, 210u);
}

}  // namespace
}  // namespace engine::physics
