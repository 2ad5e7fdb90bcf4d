/*
 * Exercises the shuffle, random-pick and shuffle-bag helpers, whose results all come from one
 * shared random generator. Tests that depend on particular draws seed that generator first, run
 * the operation, and then compare either the values produced or the generator's next output with
 * what a known number of draws would leave. The shuffle-bag tests also follow its cursor, which
 * counts down as elements are dealt and jumps back to the last index when a cycle ends. Because
 * the generator is global state, seeding and drawing order matter inside each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "utils/argument_error.h"
#include "utils/fisher_yates_random.h"
#include "utils/list_extensions.h"
#include "utils/list_utils.h"
#include "utils/shuffle_bag.h"
#include "utils/vector2_extensions.h"

namespace utils {
namespace {

// The shared generator's next raw output after `draws` draws from `seed`: comparing it with the
// stream after an operation tells how many draws the operation made.
uint32_t StreamAfter(uint32_t seed, int draws) {
    // Reseeding replaces the stream the caller was using, so a test must save its own next output
    // before calling this.
    engine::Random::InitState(seed);
    for (int k = 0; k < draws; ++k)
        engine::Random::NextBits();
    return engine::Random::NextBits();
}

TEST(FisherYatesShuffle, MakesOneDrawPerElement) {
    // Size 0 makes no draw, while size 1 still makes one, although its only element has nowhere
    // else to go.
    for (int m : {0, 1, 2, 7}) {
        std::vector<int> list(static_cast<size_t>(m));
        std::iota(list.begin(), list.end(), 0);
        engine::Random::InitState(3);
        std::vector<int>& result = FisherYatesRandom::Fisher_Yates_CardDeck_Shuffle(list);
        // The list is shuffled in place and the same object is returned, not a copy.
        EXPECT_EQ(&result, &list);
        // Read into a variable first: inside the comparison, the reseeding in StreamAfter could
        // run before this draw.
        const uint32_t next = engine::Random::NextBits();
        EXPECT_EQ(next, StreamAfter(3, m)) << m << " elements";
        // Sorting a copy must give back 0 to m-1, which shows that no element was lost or
        // duplicated.
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        for (int k = 0; k < m; ++k)
            EXPECT_EQ(sorted[static_cast<size_t>(k)], k);
    }
}

TEST(FisherYatesShuffle, IsReproducibleAndUniform) {
    // The lambda's deduced return type drops the reference, so the caller gets a copy and not a
    // dangling reference to the local list.
    const auto shuffled = [](uint32_t seed) {
        std::vector<std::string> list = {"a", "b", "c", "d", "e"};
        engine::Random::InitState(seed);
        return FisherYatesRandom::Fisher_Yates_CardDeck_Shuffle(list);
    };
    EXPECT_EQ(shuffled(42), shuffled(42));

    // Each of the 6 orders of three elements about equally often (a shuffle that never swaps an
    // element with itself, or always, skews this badly).
    engine::Random::InitState(9);
    std::map<std::array<int, 3>, int> seen;
    // 60000 runs over 6 orders expect 10000 each, with 1000 allowed either way. Swapping each
    // element with any of the three positions would reach the orders by 4 or 5 of 27 paths, about
    // 8889 or 11111 times, and both fall outside that band.
    const int runs = 60000;
    for (int k = 0; k < runs; ++k) {
        std::array<int, 3> a = {0, 1, 2};
        FisherYatesRandom::Fisher_Yates_CardDeck_Shuffle(a);
        ++seen[a];
    }
    EXPECT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen)
        EXPECT_NEAR(count, runs / 6, runs / 60);
}

TEST(ListExtensionsRandom, EmptyGivesTheEmptyValueWithoutADraw) {
    engine::Random::InitState(5);
    EXPECT_EQ(ListExtensions::Random(std::vector<std::string>{}), "");
    EXPECT_EQ(ListExtensions::Random(std::vector<int>{}), 0);
    // Neither of the two empty picks may advance the generator, so this must be the first output
    // of seed 5.
    uint32_t next = engine::Random::NextBits();
    EXPECT_EQ(next, StreamAfter(5, 0));

    engine::Random::InitState(5);
    EXPECT_EQ(ListExtensions::Random(std::vector<int>{4}), 4);
    next = engine::Random::NextBits();
    // A single-element list still costs one draw, unlike an empty one.
    EXPECT_EQ(next, StreamAfter(5, 1));

    const std::vector<int> list = {1, 2, 3};
    // Slot 0 stays unused so that the values 1 to 3 can serve directly as indexes.
    std::vector<bool> hit(4, false);
    for (int k = 0; k < 200; ++k)
        hit[static_cast<size_t>(ListExtensions::Random(list))] = true;
    EXPECT_TRUE(hit[1] && hit[2] && hit[3]);
}

TEST(ListUtilsClearAndDestroy, DestroysInOrderThenEmpties) {
    std::vector<std::string> list = {"first", "second", "third"};
    std::vector<std::string> destroyed;
    // The callback stores copies, so the recorded order outlives the emptied list.
    ListUtils::ClearAndDestroy(list, [&](const std::string& s) { destroyed.push_back(s); });
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(destroyed, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(Vector2ExtensionsRandom, FloatRangeIncludesBothEnds) {
    engine::Random::InitState(8);
    for (int k = 0; k < 1000; ++k) {
        const float v = Vector2Extensions::Random({-2, 3});
        EXPECT_GE(v, -2.0f);
        EXPECT_LE(v, 3.0f);
    }
    // Equal bounds leave a single possible result, and 1.5 is exact in a float, so plain equality
    // is enough.
    EXPECT_EQ(Vector2Extensions::Random({1.5f, 1.5f}), 1.5f);
}

TEST(Vector2ExtensionsRandom, IntRangeRoundsHalfToEvenAndExcludesTheTop) {
    // The bounds are rounded before the draw: 2.5 goes to 2 and 5.5 to 6, and the top is excluded,
    // leaving 2 to 5. Rounding halves upwards would start at 3 and give only three distinct keys.
    engine::Random::InitState(8);
    std::map<int, int> seen;
    for (int k = 0; k < 2000; ++k)
        ++seen[Vector2Extensions::RandomInt({2.5f, 5.5f})];
    EXPECT_EQ(seen.size(), 4u);  // 2, 3, 4, 5
    EXPECT_EQ(seen.begin()->first, 2);
    EXPECT_EQ(seen.rbegin()->first, 5);
    EXPECT_EQ(Vector2Extensions::RandomInt({3.5f, 4.4f}), 4);  // empty range [4, 4)
    // Both halves round to the even 0, so the range is empty and its lower bound is returned.
    // Rounding away from zero would give -1 and 1 instead.
    EXPECT_EQ(Vector2Extensions::RandomInt({-0.5f, 0.5f}), 0);
}

TEST(Vector2ExtensionsRandom, UnrepresentableIntBoundsThrow) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each pair has one bad bound: not a number, infinite, above the largest 32-bit int, or below
    // the smallest.
    for (const engine::Vector2 v : {engine::Vector2(nan, 1), engine::Vector2(0, inf),
                                    engine::Vector2(0, 3e9f), engine::Vector2(-3e9f, 0)}) {
        EXPECT_THROW(Vector2Extensions::RandomInt(v), ArgumentOutOfRangeError);
    }
    // -2147483648 is the smallest 32-bit int and exact as a float, so it is the last lower bound
    // accepted.
    EXPECT_NO_THROW(Vector2Extensions::RandomInt({-2147483648.0f, 0}));
}

// Returns the next n deals in order. They form one whole cycle only if n equals the element count
// and the cursor stands at the last index when the call starts.
std::vector<int> DealCycle(ShuffleBag<int>& bag, int n) {
    std::vector<int> dealt;
    for (int k = 0; k < n; ++k)
        dealt.push_back(bag.Next());
    return dealt;
}

TEST(ShuffleBagDeal, EachElementOncePerCycleThenTheFirstOfTheNext) {
    ShuffleBag<int> bag;
    bag.Add(1);
    bag.Add(2);
    bag.Add(3);
    engine::Random::InitState(21);
    // Two draws fill the top positions; the third deal takes index 0 without a draw and opens
    // the next cycle.
    std::vector<int> first = {bag.Next(), bag.Next()};
    EXPECT_EQ(bag.Cursor(), 0);
    const int head = bag[0];
    first.push_back(bag.Next());
    EXPECT_EQ(first.back(), head);
    // The deal from index 0 put the cursor back on the last index, 2, ready for a new cycle.
    EXPECT_EQ(bag.Cursor(), 2);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3}));
    // The fourth call deals the first element of the next cycle: a draw among all three.
    const int fourth = bag.Next();
    EXPECT_TRUE(fourth >= 1 && fourth <= 3);
    EXPECT_EQ(bag.Cursor(), 1);
    const uint32_t next = engine::Random::NextBits();
    // Four deals cost three draws: two, then none for index 0, then one for the new cycle.
    EXPECT_EQ(next, StreamAfter(21, 3));
}

TEST(ShuffleBagDeal, ManyCyclesAreAllPermutations) {
    engine::Random::InitState(4);
    ShuffleBag<int> bag;
    for (int k = 0; k < 6; ++k)
        bag.Add(k);
    for (int cycle = 0; cycle < 50; ++cycle) {
        // Six deals bring the cursor from 5 back to 5, so each pass starts on a cycle boundary and
        // the passes stay aligned.
        std::vector<int> dealt = DealCycle(bag, 6);
        std::sort(dealt.begin(), dealt.end());
        EXPECT_EQ(dealt, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "cycle " << cycle;
    }
}

TEST(ShuffleBagDeal, EmptyBagGivesTheEmptyValueAndKeepsCursorAtMinusOne) {
    ShuffleBag<std::string> bag;
    EXPECT_EQ(bag.Next(), "");
    // The cursor restarts at the count minus one, which is -1 for a bag with no elements.
    EXPECT_EQ(bag.Cursor(), -1);
    EXPECT_EQ(bag.Next(), "");
    EXPECT_EQ(bag.Cursor(), -1);
}

TEST(ShuffleBagDeal, AUnitDrawOfExactlyOneStaysInsideTheCycle) {
    // Seed 143 yields a unit value of exactly 1 after 43653 draws; checked here so that a change
    // of generator cannot turn this test into a silent pass.
    const auto toTheOne = [] {
        engine::Random::InitState(143);
        for (int k = 0; k < 43653; ++k)
            engine::Random::value();
    };
    toTheOne();
    // This check uses up the draw of 1, so the sequence is replayed below before the bag deals. An
    // assertion is used because the rest means nothing if the value differs.
    ASSERT_EQ(engine::Random::value(), 1.0f);

    ShuffleBag<int> bag;
    for (int k = 0; k < 4; ++k)
        bag.Add(k * 10);
    toTheOne();
    // Scaling a unit value of 1 by the four remaining elements gives index 4, one past the cursor
    // at 3.
    EXPECT_EQ(bag.Next(), 30);  // index clamped to the cursor: the last element
    EXPECT_EQ(bag.Cursor(), 2);
    // Dealing only moves elements and the cursor; nothing leaves the bag.
    EXPECT_EQ(bag.Count(), 4);
}

TEST(ShuffleBagDeal, AddLogsTheItemAndRestartsTheCycle) {
    // Must exist before the first Add for both messages to be captured.
    engine::LogCapture capture;
    ShuffleBag<std::string> bag;
    bag.Add("sword");
    bag.Add("shield");
    EXPECT_TRUE(capture.Contains("sword"));
    EXPECT_TRUE(capture.Contains("shield"));
    EXPECT_EQ(capture.Count(engine::LogLevel::Info), 2u);
    EXPECT_EQ(bag.Cursor(), 1);
    bag.Next();
    EXPECT_EQ(bag.Cursor(), 0);
    bag.Add("bow");
    // The third item makes the last index 2, and the cursor goes there from 0, abandoning the
    // half-dealt cycle.
    EXPECT_EQ(bag.Cursor(), 2);
}

TEST(ShuffleBagDeal, ListEditsLeaveTheCursorAndRemovalPastItThrows) {
    ShuffleBag<int> bag;
    for (int k = 0; k < 4; ++k)
        bag.Add(k);
    EXPECT_EQ(bag.Cursor(), 3);
    bag.Insert(0, 9);
    bag.RemoveAt(0);
    EXPECT_EQ(bag.Cursor(), 3);
    // Remove takes a value, not an index. After both calls two elements remain, while the cursor
    // still points at position 3.
    bag.Remove(3);
    bag.Remove(2);
    EXPECT_EQ(bag.Cursor(), 3);
    EXPECT_THROW(bag.Next(), std::out_of_range);
    bag.Clear();
    EXPECT_EQ(bag.Cursor(), 3);
    // Clear keeps the cursor at 3, so this bag throws, whereas one that was never filled returns
    // the empty value.
    EXPECT_THROW(bag.Next(), std::out_of_range);
}

TEST(ShuffleBagList, ForwardsToTheList) {
    ShuffleBag<int> bag;
    for (int k : {5, 6, 7})
        bag.Add(k);
    EXPECT_EQ(bag.Count(), 3);
    EXPECT_EQ(bag.IndexOf(6), 1);
    EXPECT_EQ(bag.IndexOf(8), -1);
    EXPECT_TRUE(bag.Contains(7));
    EXPECT_FALSE(bag.IsReadOnly());
    // Inserting at an index equal to the count appends, giving 5, 6, 7, 8 before the first element
    // is overwritten.
    bag.Insert(3, 8);
    bag[0] = 4;
    EXPECT_EQ(std::vector<int>(bag.begin(), bag.end()), (std::vector<int>{4, 6, 7, 8}));
    EXPECT_TRUE(bag.Remove(6));
    EXPECT_FALSE(bag.Remove(6));
    bag.RemoveAt(0);
    std::vector<int> out(4, -1);
    // The bag now holds 7 and 8, which land in slots 1 and 2; the slots on either side keep their
    // -1.
    bag.CopyTo(out, 1);
    EXPECT_EQ(out, (std::vector<int>{-1, 7, 8, -1}));

    EXPECT_THROW(bag[2], std::out_of_range);
    EXPECT_THROW(bag[-1], std::out_of_range);
    EXPECT_THROW(bag.RemoveAt(2), std::out_of_range);
    // With two elements, index 2 would still append, but 3 would leave a gap.
    EXPECT_THROW(bag.Insert(3, 1), std::out_of_range);
    EXPECT_THROW(bag.CopyTo(out, -1), ArgumentOutOfRangeError);
    // Starting at 3 leaves one slot for two elements. That is reported as a general argument
    // error, whereas a negative start is a range error.
    EXPECT_THROW(bag.CopyTo(out, 3), ArgumentError);
}

TEST(ShuffleBagList, WorksWithTheShuffleAndTheRandomPick) {
    ShuffleBag<int> bag;
    for (int k = 0; k < 5; ++k)
        bag.Add(k);
    engine::Random::InitState(2);
    // The helpers accept the bag itself in place of a vector, and the shuffle reorders the bag's
    // own elements.
    FisherYatesRandom::Fisher_Yates_CardDeck_Shuffle(bag);
    std::vector<int> items(bag.begin(), bag.end());
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(bag.Contains(ListExtensions::Random(bag)));
}

}  // namespace
}  // namespace utils
