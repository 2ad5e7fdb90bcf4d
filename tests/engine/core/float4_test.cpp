// The four-float helpers against plain per-lane arithmetic. This file needs nothing but the helper
// and GoogleTest, so that scripts/neon can build it for a 64-bit ARM phone's vector unit too.
#include "engine/core/float4.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {
namespace {

[[maybe_unused]] uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

TEST(Float4, ReciprocalSquareRootIsExactOnTheDesktopAndCloseOnPhones) {
    // Hair gaps and squared lengths span these: tiny links near the floor to long stretches.
    const float cases[] = {1.0f,    2.0f,  0.25f,   3.0f,      7.5e-5f,   1e-30f,
                           FLT_MIN, 1e30f, 0.0204f, 123456.7f, 0.999999f, 4.0e-3f};
    for (size_t i = 0; i < std::size(cases); i += 4) {
        const Float4 r = ReciprocalSqrt4(Load4(cases + i));
        for (size_t k = 0; k < 4; ++k) {
            const float x = cases[i + k];
            const float exact = 1.0f / std::sqrt(x);
#if defined(__ARM_NEON)
            // The phone's estimate with two refining steps: within a few units in the last place.
            EXPECT_NEAR(r[k], exact, 4 * exact * FLT_EPSILON) << "x = " << x;
#else
            // A seed must play the same hair on every desktop and in the browser: the same bits.
            EXPECT_EQ(Bits(r[k]), Bits(exact)) << "x = " << x;
#endif
        }
    }
}

TEST(Float4, SquareRootHasTheDigitsOfTheScalarOneEverywhere) {
    const float cases[] = {1.0f,    2.0f,  0.25f,   3.0f,      7.5e-5f,   1e-30f,
                           FLT_MIN, 1e30f, 0.0204f, 123456.7f, 0.999999f, 0.0f};
    for (size_t i = 0; i < std::size(cases); i += 4) {
        const Float4 r = Sqrt4(Load4(cases + i));
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(Bits(r[k]), Bits(std::sqrt(cases[i + k]))) << "x = " << cases[i + k];
    }
}

TEST(Float4, ZeroBelowClearsOnlyWhatLiesStrictlyInside) {
    const Float4 tiny = Splat4(1e-18f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Float4 a = ZeroBelow4(Float4{1e-19f, -1e-19f, FLT_MIN / 4.0f, 0.5f}, tiny);
    const Float4 b = ZeroBelow4(Float4{1e-18f, -1e-18f, nan, -3.0f}, tiny);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Bits(a[k]), 0u) << k;  // a positive zero, whatever the sign
    EXPECT_EQ(a[3], 0.5f);
    EXPECT_EQ(b[0], 1e-18f);
    EXPECT_EQ(b[1], -1e-18f);
    EXPECT_TRUE(std::isnan(b[2]));
    EXPECT_EQ(b[3], -3.0f);
}

TEST(Float4, MaxTakesTheSecondWhereEitherIsNaNOrBothAreEqual) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Float4 m = Max4(Float4{1.0f, nan, -0.0f, 3.0f}, Float4{2.0f, 1.0f, 0.0f, nan});
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_EQ(m[1], 1.0f);
    EXPECT_FALSE(std::signbit(m[2]));  // +0 from the second, not -0 from the first
    EXPECT_TRUE(std::isnan(m[3]));
}

TEST(Float4, FloorGoesDownForNegativesAndKeepsWholeNumbers) {
    const struct {
        Float4 in;
        Int4 out;
    } cases[] = {
        {{-1.5f, -1.0f, 0.5f, 2.999f}, {-2, -1, 0, 2}},
        {{-0.0f, -3.0f, -0.0001f, 1e6f}, {0, -3, -1, 1000000}},
    };
    for (const auto& c : cases) {
        const Int4 got = FloorToInt4(c.in);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(got[k], c.out[k]) << "lane " << k << " of " << c.in[k];
    }
}

TEST(Float4, AllLanesNeedsEveryLaneAndKeepClearsTheOthers) {
    const Float4 v{1, 2, 3, 4};
    EXPECT_TRUE(AllLanes4(v > Splat4(0.0f)));
    for (int k = 0; k < 4; ++k) {
        Float4 w = v;
        w[k] = -1.0f;
        EXPECT_FALSE(AllLanes4(w > Splat4(0.0f))) << "lane " << k;
    }
    const Float4 kept = Keep4(v > Splat4(2.5f), v);
    EXPECT_EQ(kept[0], 0.0f);
    EXPECT_EQ(kept[1], 0.0f);
    EXPECT_EQ(kept[2], 3.0f);
    EXPECT_EQ(kept[3], 4.0f);
}

TEST(Float4, TransposeTurnsRowsIntoColumns) {
    Float4 a{0, 1, 2, 3}, b{10, 11, 12, 13}, c{20, 21, 22, 23}, d{30, 31, 32, 33};
    Transpose4(a, b, c, d);
    const Float4 rows[] = {a, b, c, d};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(rows[r][k], 10.0f * k + r) << "row " << r << " lane " << k;
    float out[5] = {0, 0, 0, 0, -1};
    Store4(out, a);
    EXPECT_EQ(out[3], 30.0f);
    EXPECT_EQ(out[4], -1.0f);  // four floats written, no more
}

// Halving the smallest normal float gives a denormal, or zero where denormals are flushed.
float HalfOfSmallestNormal() {
    volatile float tiny = FLT_MIN;
    return tiny * 0.5f;
}

TEST(Float4, DenormalsAreFlushedInsideTheGuardWhereTheUnitCan) {
    EXPECT_GT(HalfOfSmallestNormal(), 0.0f);
    {
        const ScopedFlushDenormals flush;
#if defined(__SSE__) || defined(__aarch64__)
        EXPECT_EQ(HalfOfSmallestNormal(), 0.0f);
#else
        EXPECT_GT(HalfOfSmallestNormal(), 0.0f);  // WebAssembly has no such mode
#endif
    }
    EXPECT_GT(HalfOfSmallestNormal(), 0.0f);
}

}  // namespace
}  // namespace engine
