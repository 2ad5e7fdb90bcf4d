/*
 * Checks that a slot handed out again after removal carries nothing over from its previous tenant.
 * The test dirties one slot, frees it, takes it back and compares it with the defaults, while a
 * helper confirms that the columns stay as long as the table.
 */
#include "engine/physics/collider_table.h"

#include <gtest/gtest.h>

#include <tuple>

namespace engine::physics {
namespace {

// Every array as long as the table, whichever way it last changed.
void ExpectAllSized(ColliderTable& table) {
    // The columns differ in element type, so a generic lambda visits each one through a comma fold
    // over the tuple that All() returns.
    auto sized = [&](const auto& column) { EXPECT_EQ(column.size(), table.size()); };
    std::apply([&](const auto&... column) { (sized(column), ...); }, table.All());
}

TEST(ColliderTable, AReusedSlotStartsAsFreshAsANewOne) {
    ColliderTable table;
    const Slot a = table.Add();
    const Slot b = table.Add();
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 1u);
    ExpectAllSized(table);

    // The first tenant leaves something in every kind of entry.
    int object = 0;
    // The casts give a non-null address that the test stores but never follows.
    table.colliders[a] = reinterpret_cast<Collider*>(&object);
    table.transforms[a] = reinterpret_cast<Transform*>(&object);
    table.objects[a] = reinterpret_cast<GameObject*>(&object);
    table.stamps[a] = 7;
    table.ids[a] = 9;
    table.flags[a] = kTrigger | kQueued;
    table.owners[a] = &object;
    table.local[a].radius = 3.0f;
    table.shapes[a] = WorldShape::Sphere(Vector3(1.0f), 2.0f);
    table.statics[a] = 4;
    table.staticStamps[a] = 5;
    table.sameNext[a] = b;
    table.pending[a] = Vector4(1.0f);

    table.Remove(a);
    EXPECT_EQ(table.count(), 1u);
    EXPECT_EQ(table.Add(), a);  // freed slots first
    EXPECT_EQ(table.count(), 2u);
    ExpectAllSized(table);
    // Slot b was never written to, so both slots must read the same defaults.
    for (const Slot s : {a, b}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(table.colliders[s], nullptr);
        EXPECT_EQ(table.transforms[s], nullptr);
        EXPECT_EQ(table.objects[s], nullptr);
        EXPECT_EQ(table.stamps[s], 0u);
        EXPECT_EQ(table.ids[s], 0u);
        EXPECT_EQ(table.flags[s], 0u);
        EXPECT_EQ(table.owners[s], nullptr);
        EXPECT_EQ(table.local[s].radius, LocalShape{}.radius);
        EXPECT_EQ(table.shapes[s].radius, WorldShape{}.radius);
        EXPECT_EQ(table.statics[s], kNoStatic);
        EXPECT_EQ(table.staticStamps[s], 0u);
        EXPECT_EQ(table.sameNext[s], kNoSlot);
        EXPECT_EQ(table.pending[s], Vector4(0.0f));
    }
    // Slot 0 is occupied again and no freed slot is left, so the table grows to index 2.
    EXPECT_EQ(table.Add(), 2u);
    ExpectAllSized(table);
}

}  // namespace
}  // namespace engine::physics
