#include "engine/core/small_function.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace engine {
namespace {

// Counts the live copies of what a callable captured, so that a capture destroyed twice or
// never shows.
struct Tracked {
    static inline int live = 0;
    int value;
    explicit Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    Tracked(Tracked&& o) noexcept : value(o.value) { ++live; }
    ~Tracked() { --live; }
};

using Fn = SmallFunction<int(int), 32>;

// One body for a capture that fits inside and one that goes to the heap.
template <size_t Padding>
void CheckMovesCallsAndDestroysOnce() {
    SCOPED_TRACE(Padding);
    Tracked::live = 0;
    {
        Fn f = [t = Tracked(5), pad = std::array<char, Padding>{}](int x) {
            (void)pad;
            return t.value + x;
        };
        ASSERT_TRUE(f);
        EXPECT_EQ(f(2), 7);
        EXPECT_EQ(Tracked::live, 1);
        Fn g = std::move(f);
        EXPECT_FALSE(f);
        EXPECT_EQ(g(3), 8);
        EXPECT_EQ(Tracked::live, 1);
        Fn h;
        h = std::move(g);
        EXPECT_EQ(h(0), 5);
        Fn other = [t = Tracked(1)](int) { return t.value; };
        EXPECT_EQ(Tracked::live, 2);
        h = std::move(other);  // the old capture goes, the new one moves in
        EXPECT_EQ(Tracked::live, 1);
        EXPECT_EQ(h(0), 1);
        h = nullptr;
        EXPECT_FALSE(h);
        EXPECT_EQ(Tracked::live, 0);
        h = [t = Tracked(9)](int) { return t.value; };
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(SmallFunctionTest, CapturesInsideOrOnTheHeapLiveOnceAndMoveWithTheFunction) {
    CheckMovesCallsAndDestroysOnce<1>();    // inside
    CheckMovesCallsAndDestroysOnce<200>();  // too big: on the heap
}

TEST(SmallFunctionTest, EmptySourcesGiveAnEmptyFunction) {
    EXPECT_FALSE(Fn());
    EXPECT_FALSE(Fn(nullptr));
    EXPECT_FALSE(Fn(std::function<int(int)>()));
    int (*none)(int) = nullptr;
    EXPECT_FALSE(Fn(none));
    EXPECT_TRUE(Fn(std::function<int(int)>([](int x) { return x; })));
}

TEST(SmallFunctionTest, ACallMayMoveOutWhatItCaptured) {
    SmallFunction<std::string(), 48> take = [s = std::string(40, 'x')]() mutable {
        return std::move(s);
    };
    EXPECT_EQ(take(), std::string(40, 'x'));
    EXPECT_EQ(take(), "");
    // A function that returns a function, as a tween's start returns its setter.
    SmallFunction<SmallFunction<int(int), 32>(), 48> make = [base = 10]() -> Fn {
        return [base](int x) { return base + x; };
    };
    Fn made = make();
    EXPECT_EQ(made(1), 11);
}

}  // namespace
}  // namespace engine
