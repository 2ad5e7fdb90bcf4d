/*
 * Checks that the Mersenne Twister yields the exact standard number stream and that its derived
 * calls consume that stream in a fixed way. Most tests run the generator beside std::mt19937, or
 * beside a twin with the same seed, and compare results exactly. Because both sides advance
 * together, one draw too many or too few shows up as a mismatch in a later comparison. That makes
 * the number of raw outputs per call, and the rounding of each formula, part of the behaviour that
 * callers with saved seeds depend on.
 */
#include "utils/mersenne_twister.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <concepts>
#include <numeric>
#include <random>
#include <vector>

#include "utils/argument_error.h"

namespace utils {
namespace {

// The 53-bit fraction numerator from two raw outputs, as the reference genrand_res53 builds it.
double Res53Numerator(std::mt19937& oracle) {
    // The shifts keep the top 27 and 26 bits, and 67108864 is 2^26, so the result is a whole
    // number from 0 to 2^53 - 1 that a double holds exactly. Two separate statements fix which
    // output becomes the high part.
    const double a = oracle() >> 5;
    const double b = oracle() >> 6;
    return a * 67108864.0 + b;
}

TEST(MersenneTwisterSeeding, SingleSeedMatchesTheStandardEngine) {
    // Includes the smallest and largest seeds. The 2000 outputs pass through the 624-word state
    // more than three times, so regenerating it is tested as well as seeding.
    for (uint32_t seed : {5489u, 0u, 1u, 0xFFFFFFFFu, 19650218u}) {
        MersenneTwister mt(seed);
        std::mt19937 oracle(seed);
        for (int k = 0; k < 2000; ++k)
            ASSERT_EQ(mt.NextUInt32(), oracle()) << seed << " #" << k;
    }
    // Literal values as a second check that does not depend on the standard library's engine.
    MersenneTwister mt(5489u);
    EXPECT_EQ(mt.NextUInt32(), 3499211612u);
    EXPECT_EQ(mt.NextUInt32(), 581869302u);
    EXPECT_EQ(mt.NextUInt32(), 3890346734u);
    EXPECT_EQ(mt.NextUInt32(), 3586334585u);
    // The standard's check value: the 10000th output of the default seed.
    MersenneTwister check(5489u);
    // Discards 9999 outputs, so the next one is the 10000th.
    for (int k = 1; k < 10000; ++k)
        check.NextUInt32();
    EXPECT_EQ(check.NextUInt32(), 4123659995u);
}

// std::mt19937 offers no seeding with this key scheme, so fixed numbers stand in for the
// side-by-side engine.
TEST(MersenneTwisterSeeding, KeyMatchesTheReferenceOutput) {
    const std::vector<uint32_t> key = {0x123, 0x234, 0x345, 0x456};
    const uint32_t expected[] = {
        1067595299u, 955945823u,  477289528u,  4107218783u, 4228976476u, 3344332714u, 3355579695u,
        227628506u,  810200273u,  2591290167u, 2560260675u, 3242736208u, 646746669u,  1479517882u,
        4245472273u, 1143372638u, 3863670494u, 3221021970u, 1773610557u, 1138697238u, 1421897700u,
        1269916527u, 2859934041u, 1764463362u, 3874892047u,
    };
    MersenneTwister mt(key);
    for (const uint32_t e : expected)
        EXPECT_EQ(mt.NextUInt32(), e);
    // The reference's genrand_real2 list starts after its 1000 integers: output / 2^32.
    for (int k = 25; k < 1000; ++k)
        mt.NextUInt32();
    // Printed with eight decimals, so half a unit of the last place, 5e-9, is the closest
    // tolerance that makes sense.
    const double real2[] = {0.76275443, 0.99000644, 0.98670464, 0.10143112, 0.27933125,
                            0.69867227, 0.94218740, 0.03427201, 0.78842173, 0.28180608};
    for (const double e : real2)
        EXPECT_NEAR(mt.NextUInt32() / 4294967296.0, e, 5e-9);

    // The same key given as signed integers, and a key longer than the state.
    const std::vector<int32_t> signedKey = {0x123, 0x234, 0x345, 0x456};
    MersenneTwister fromSigned(signedKey);
    EXPECT_EQ(fromSigned.NextUInt32(), 1067595299u);
    // Longer than the 624-word state, so seeding must go on past one pass over it. Only
    // repeatability is checked here, not particular values.
    std::vector<uint32_t> longKey(700);
    for (size_t k = 0; k < longKey.size(); ++k)
        longKey[k] = static_cast<uint32_t>(k * 7919u);
    MersenneTwister a(longKey), b(longKey);
    for (int k = 0; k < 1000; ++k)
        ASSERT_EQ(a.NextUInt32(), b.NextUInt32());
}

TEST(MersenneTwisterSeeding, EmptyKeyIsAMissingArgument) {
    // Caught by hand because the parameter name carried by the error is checked too, which
    // EXPECT_THROW cannot do.
    try {
        MersenneTwister mt{std::span<const uint32_t>()};
        ADD_FAILURE() << "no error";
    } catch (const ArgumentMissingError& e) {
        EXPECT_EQ(e.ParamName(), "initKey");
    }
    EXPECT_THROW(MersenneTwister{std::vector<int32_t>{}}, ArgumentMissingError);
}

// Without a seed the output cannot be predicted, so only the ranges are checked.
TEST(MersenneTwisterSeeding, UnseededGeneratorsRun) {
    MersenneTwister a, b;
    const double d = a.NextDouble();
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 1.0);
    EXPECT_GE(b.Next(), 0);
}

// Six variants take turns on one stream. Each must use exactly two raw outputs, or the following
// rounds would no longer match the oracle.
TEST(MersenneTwisterFractions, FiftyThreeBitFractionsFromTwoOutputs) {
    MersenneTwister mt(5489u);
    std::mt19937 oracle(5489u);
    for (int k = 0; k < 500; ++k) {
        const double n = Res53Numerator(oracle);
        switch (k % 6) {
            case 0:
                ASSERT_EQ(mt.NextDouble(), n / 9007199254740992.0);
                break;
            case 1:
                ASSERT_EQ(mt.NextDouble(false), n / 9007199254740992.0);
                break;
            case 2:
                // Dividing by 2^53 - 1 instead of 2^53 lets the largest numerator give exactly 1.
                // It is written as a multiplication by the reciprocal because the comparison is
                // exact and a plain division may round differently.
                ASSERT_EQ(mt.NextDouble(true), n * (1.0 / 9007199254740991.0));
                break;
            case 3:
                // The added half keeps the result above 0 even when both raw outputs contribute
                // nothing.
                ASSERT_EQ(mt.NextDoublePositive(), (n + 0.5) * (1.0 / 9007199254740991.0));
                break;
            case 4:
                ASSERT_EQ(mt.NextSingle(), static_cast<float>(n / 9007199254740992.0));
                break;
            case 5:
                ASSERT_EQ(mt.NextSinglePositive(),
                          static_cast<float>((n + 0.5) * (1.0 / 9007199254740991.0)));
                break;
        }
    }
    MersenneTwister first(5489u);
    EXPECT_NEAR(first.NextDouble(), 0.8147236863931789,
                1e-15);  // genrand_res53 of the default seed
}

TEST(MersenneTwisterIntegers, NextScalesTheFractionAndTruncates) {
    MersenneTwister mt(77u), twin(77u);
    for (int k = 0; k < 300; ++k) {
        ASSERT_EQ(mt.Next(10), static_cast<int>(twin.NextDouble() * 10));
        // The fraction stays below 1, so INT_MAX itself is never returned.
        ASSERT_EQ(mt.Next(), static_cast<int>(twin.NextDouble() * 2147483647));
        // Truncation comes before the minimum is added. A fraction of 0.37 gives 3 - 5 = -2;
        // truncating -1.3 instead would give -1 and make 0 twice as likely as its neighbours.
        ASSERT_EQ(mt.Next(-5, 5), static_cast<int>(twin.NextDouble() * 10) - 5);
    }
    MersenneTwister wide(3u);
    for (int k = 0; k < 300; ++k) {
        // The width, -1 - INT_MIN, is 2147483647, the largest that still fits in an int.
        const int v = wide.Next(INT_MIN, -1);
        ASSERT_GE(v, INT_MIN);
        ASSERT_LT(v, -1);
    }
}

// With one possible result the generator is left alone, so the twin is still in step at the end.
// NextUInt32 differs: there a maximum of 0 does use up an output.
TEST(MersenneTwisterIntegers, ZeroAndOneReturnZeroWithoutADraw) {
    MersenneTwister mt(9u), twin(9u);
    EXPECT_EQ(mt.Next(0), 0);
    EXPECT_EQ(mt.Next(1), 0);
    EXPECT_EQ(mt.Next(4, 5), 4);
    EXPECT_EQ(mt.NextUInt32(), twin.NextUInt32());
}

TEST(MersenneTwisterIntegers, BadRangesAreOutOfRange) {
    MersenneTwister mt(1u);
    // Covers empty, reversed and too wide ranges. The last two are reversed pairs whose 32-bit
    // difference wraps to a small positive width, 1 and 1296, so checking the subtraction alone
    // would let them through.
    const struct {
        int min, max;
    } pairs[] = {{5, 5},
                 {6, 5},
                 {INT_MIN, INT_MAX},
                 {-1, INT_MAX},
                 {INT_MAX, INT_MIN},
                 {2147483000, -2147483000}};
    for (const auto& p : pairs) {
        EXPECT_THROW(mt.Next(p.min, p.max), ArgumentOutOfRangeError) << p.min << ".." << p.max;
    }
    EXPECT_THROW(mt.Next(-1), ArgumentOutOfRangeError);
    EXPECT_THROW(mt.Next(INT_MIN), ArgumentOutOfRangeError);
    EXPECT_THROW(mt.NextUInt32(5u, 5u), ArgumentOutOfRangeError);
    EXPECT_THROW(mt.NextUInt32(6u, 5u), ArgumentOutOfRangeError);
    // The widest range allowed when starting from zero.
    EXPECT_NO_THROW(mt.Next(0, INT_MAX));
}

TEST(MersenneTwisterIntegers, NextUInt32ScalesTheRawOutput) {
    MersenneTwister mt(12u);
    std::mt19937 oracle(12u);
    for (int k = 0; k < 300; ++k) {
        const double r = oracle();
        // Maps the raw range onto 0 to maxValue: a raw value of 2^31 with maxValue 1000 gives 500.
        // One raw output is used, not the two that Next takes.
        ASSERT_EQ(mt.NextUInt32(1000u), static_cast<uint32_t>(r / (4294967295.0 / 1000u)));
        const double s = oracle();
        // Unlike Next, the minimum is added before truncation. The values are unsigned, so
        // rounding toward zero does no harm.
        ASSERT_EQ(mt.NextUInt32(10u, 20u), static_cast<uint32_t>(s / (4294967295.0 / 10u) + 10u));
    }
    // maxValue 0 still draws and gives 0; the full range reproduces the raw output.
    MersenneTwister zero(12u), full(12u);
    std::mt19937 again(12u);
    EXPECT_EQ(zero.NextUInt32(0u), 0u);
    const uint32_t raw = again();
    // Agreement on the second output shows that the call with 0 used exactly one.
    EXPECT_EQ(zero.NextUInt32(), again());
    EXPECT_EQ(full.NextUInt32(0xFFFFFFFFu), raw);
}

// Each byte costs a full Next(256), so filling n bytes advances the stream by 2n raw outputs. An
// empty buffer advances it by none, as the last comparison shows.
TEST(MersenneTwisterIntegers, NextBytesFillsEachByteWithNext256) {
    MersenneTwister mt(31u), twin(31u);
    std::vector<uint8_t> buffer(37);
    mt.NextBytes(buffer);
    for (const uint8_t b : buffer)
        EXPECT_EQ(b, twin.Next(256));
    mt.NextBytes({});
    EXPECT_EQ(mt.NextUInt32(), twin.NextUInt32());
}

// Checked at compile time: without a suitable call operator and constant min and max, the standard
// distributions and shuffle could not accept the generator.
static_assert(std::uniform_random_bit_generator<MersenneTwister>);

// As a standard bit generator it draws exactly what the standard engine of the same seed draws,
// so distributions and shuffles built on it give the same results, one output per call.
TEST(MersenneTwisterBitGenerator, FeedsDistributionsAndShuffleLikeTheStandardEngine) {
    MersenneTwister mt(2024u);
    std::mt19937 oracle(2024u);
    std::uniform_int_distribution<int> dice(1, 6);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> bell(0.0, 1.0);
    for (int k = 0; k < 200; ++k) {
        const int rolled = dice(mt);
        ASSERT_EQ(rolled, dice(oracle));
        ASSERT_GE(rolled, 1);
        ASSERT_LE(rolled, 6);
        ASSERT_DOUBLE_EQ(unit(mt), unit(oracle));
    }
    // The normal distribution keeps a spare value: reset both alike.
    bell.reset();
    EXPECT_DOUBLE_EQ(bell(mt), std::normal_distribution<double>(0.0, 1.0)(oracle));

    // How std::shuffle uses its random numbers is left to the library, so the result is compared
    // with the oracle's shuffle and not with a fixed order.
    std::vector<int> deck(52), expected(52);
    std::iota(deck.begin(), deck.end(), 0);
    std::iota(expected.begin(), expected.end(), 0);
    std::shuffle(deck.begin(), deck.end(), mt);
    std::shuffle(expected.begin(), expected.end(), oracle);
    EXPECT_EQ(deck, expected);
    // Guards against both decks matching merely because nothing was moved.
    EXPECT_FALSE(std::is_sorted(deck.begin(), deck.end()));
    // Still in step: the next raw outputs agree.
    EXPECT_EQ(mt(), oracle());
}

}  // namespace
}  // namespace utils
