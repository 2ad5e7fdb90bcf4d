/*
 * Checks EaseValue at known points of its curves, at and beyond both ends of the time range, and
 * with the overshoot of the back curves set to zero.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The expected value may lie outside 0 to 1, as it does for the back curves.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from the published curves, not from the code under test.
TEST(EaseTest, CurvesMatchThePublishedFormulas) {
    // For example, OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. In and out curves mirror each
    // other: OutBack at 0.5 is 1 - (-0.0876975) = 1.0876975.
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.25f},          {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},           {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},      {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},    {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710678f},    {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::OutBack, 0.5f, 1.0876975f},     {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.25f, 0.8174097f},    {Ease::InBack, 0.75f, 0.1825903f},
        {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::InOutBack, 0.75f, 1.0996818f},
    };
    for (const EaseCase& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-6f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsTime) {
    // The loop relies on the eases being numbered without gaps from 0 and on InOutBack being the
    // last. A curve added after it would not be covered until this bound is changed.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBack); ++e) {
        const Ease ease = static_cast<Ease>(e);
        EXPECT_FLOAT_EQ(EaseValue(ease, 0.0f), 0.0f) << e;
        EXPECT_FLOAT_EQ(EaseValue(ease, 1.0f), 1.0f) << e;
        EXPECT_FLOAT_EQ(EaseValue(ease, -0.5f), 0.0f) << e;
        EXPECT_FLOAT_EQ(EaseValue(ease, 2.0f), 1.0f) << e;
    }
}

TEST(EaseTest, BackOvershootIsAdjustable) {
    // With no overshoot the back curves are plain cubics.
    EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f, 0.0f), 0.875f, 1e-6f);
    // The third argument is the overshoot. At zero, InBack is 0.5 cubed = 0.125 and OutBack is 1 -
    // 0.125 = 0.875.
    EXPECT_NEAR(EaseValue(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
}

}  // namespace
}  // namespace engine
