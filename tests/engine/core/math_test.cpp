/*
 * Checks rotations by the vectors they produce, because q and -q describe the same turn and would
 * differ if compared by component. The last test checks that the arithmetic for denormal floats
 * changes only within the scope of a guard object.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "engine/core/engine.h"
#include "engine/core/float4.h"
#include "expect_near.h"

namespace engine {
namespace {

constexpr testing_support::VectorNear ExpectNear{1e-4f};

TEST(Euler, YawOfNinetyTurnsForwardIntoRight) {
    ExpectNear(Euler(0, 90, 0) * Vectors::forward, Vectors::right);
}

TEST(Euler, ComposesRollThenPitchThenYaw) {
    const Quaternion q = Euler(30, 60, 45);
    const Quaternion expected = AngleAxis(60, Vectors::up) * AngleAxis(30, Vectors::right) *
                                AngleAxis(45, Vectors::forward);
    ExpectNear(q * Vector3(1, 2, 3), expected * Vector3(1, 2, 3));
}

TEST(Euler, AnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 180, 5}, {45, 270, 300}, {0, 359, 0}};
    for (const Vector3& c : cases) {
        const Quaternion q = Euler(c);
        // Compared as rotations, since a triple such as {350, 180, 5} may come back as other
        // angles for the same turn.
        ExpectNear(Euler(EulerAngles(q)) * Vector3(1, 2, 3), q * Vector3(1, 2, 3));
    }
    ExpectNear(EulerAngles(Euler(10, 20, 30)), {10, 20, 30});
}

TEST(LookRotation, TurnsForwardOntoTheDirection) {
    ExpectNear(LookRotation({1, 0, 0}) * Vectors::forward, {1, 0, 0});
    ExpectNear(LookRotation({0, 0, -2}) * Vectors::forward, {0, 0, -1});
    ExpectNear(LookRotation({0, 1, 0}) * Vectors::forward, {0, 1, 0});
    ExpectNear(LookRotation({0, 0, 0}) * Vectors::forward, Vectors::forward);
}

// Halving the smallest normal float gives a denormal, or zero where denormals are flushed.
float HalfOfSmallestNormal() {
    // volatile keeps the product from being folded at build time, where the thread's flush mode
    // has no say.
    volatile float tiny = FLT_MIN;
    return tiny * 0.5f;
}

TEST(FloatMode, DenormalsAreFlushedOnlyInsideAPassThatAsksForIt) {
    const Engine running;  // an engine on the thread leaves the standard arithmetic alone
    EXPECT_GT(HalfOfSmallestNormal(), 0.0f);
    {
        const ScopedFlushDenormals flush;
        EXPECT_EQ(HalfOfSmallestNormal(), 0.0f);
        { const ScopedFlushDenormals nested; }
        // The inner guard's end must bring back the mode it found, which is still flushing, and
        // not switch flushing off.
        EXPECT_EQ(HalfOfSmallestNormal(), 0.0f);
    }
    EXPECT_GT(HalfOfSmallestNormal(), 0.0f);
}

}  // namespace
}  // namespace engine
