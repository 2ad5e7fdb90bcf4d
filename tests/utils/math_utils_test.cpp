/*
 * Pins down the numeric conventions of the math helpers: angle direction and wrapping, expression
 * evaluation, polygon and segment tests, weighted picks, curves and mesh volume. The helpers are
 * called as static functions and mostly checked against small hand-worked tables. Only the
 * weighted picks depend on shared state, the engine's random generator, so those tests seed it
 * before drawing. Many cases sit on edges such as NaN, empty input, zero weights and touching
 * segments, where callers may rely on the exact outcome.
 */
#include "utils/math_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "expect_near.h"

namespace utils {
namespace {

using engine::Vector2;
using engine::Vector3;

// NaN compares unequal even to itself, so results are checked with std::isnan and never with
// EXPECT_EQ.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A function object called like a function; it carries the tolerance of 1e-5 used for the vector
// comparisons below.
constexpr testing_support::VectorNear ExpectNear{1e-5f};

// Angle 0 points up and growing angles turn counterclockwise, so the vector is (-sin a, cos a): 30
// degrees gives (-0.5, 0.866). Angles that differ by a full turn, such as -90 and 270, give the
// same vector.
TEST(MathUtilsAngles, FloatToVector2TurnsUpTowardMinusX) {
    const struct {
        float angle;
        Vector2 expected;
    } cases[] = {{0, {0, 1}},   {90, {-1, 0}}, {180, {0, -1}},
                 {270, {1, 0}}, {-90, {1, 0}}, {30, {-0.5f, 0.8660254f}}};
    for (const auto& c : cases) {
        const Vector2 v = MathUtils::FloatToVector2(c.angle);
        EXPECT_NEAR(v.x, c.expected.x, 1e-6f) << c.angle;
        EXPECT_NEAR(v.y, c.expected.y, 1e-6f) << c.angle;
    }
}

// The inverse, with results from 0 up to but not including 360. The zero vector has no direction,
// yet it gives 270, the same as +x, and not an error.
TEST(MathUtilsAngles, Vector2ToAngleInvertsFloatToVector2InZeroTo360) {
    const struct {
        Vector2 v;
        float expected;
    } cases[] = {{{0, 1}, 0},   {{-1, 0}, 90}, {{0, -1}, 180},
                 {{1, 0}, 270}, {{-1, 1}, 45}, {{0, 0}, 270}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y);
        EXPECT_NEAR(MathUtils::Vector2ToAngle(c.v), c.expected, 1e-4f);
        EXPECT_EQ(MathUtils::Vector2ToAngle(c.v), MathUtils::Vector2ToAngle(c.v.x, c.v.y));
    }
    // Starting at 0.5 with steps of 7.25 keeps the samples off the 0/360 seam, where a tiny
    // rounding error could turn 0 into almost 360 and fail the comparison.
    for (float a = 0.5f; a < 360.0f; a += 7.25f) {
        const float back = MathUtils::Vector2ToAngle(MathUtils::FloatToVector2(a));
        EXPECT_GE(back, 0.0f);
        EXPECT_LT(back, 360.0f);
        EXPECT_NEAR(back, a, 1e-3f);
    }
    EXPECT_TRUE(std::isnan(MathUtils::Vector2ToAngle(kNaN, 1.0f)));
}

// The first three cases turn about one axis each and fix the sign of the rotation; the last two
// fix the order.
TEST(MathUtilsAngles, TurnVector3RotatesAboutZThenXThenY) {
    ExpectNear(MathUtils::TurnVector3({1, 0, 0}, {0, 0, 90}), {0, 1, 0});
    ExpectNear(MathUtils::TurnVector3({0, 1, 0}, {90, 0, 0}), {0, 0, 1});
    ExpectNear(MathUtils::TurnVector3({1, 0, 0}, {0, 90, 0}), {0, 0, -1});
    // Orders differ on these: z before x, and x before y.
    ExpectNear(MathUtils::TurnVector3({1, 0, 0}, {90, 0, 90}), {0, 0, 1});
    // Turning about x first takes +y to +z, and y then takes +z to +x. The reverse order would
    // leave +y alone under y and end at +z.
    ExpectNear(MathUtils::TurnVector3({0, 1, 0}, {90, 90, 0}), {1, 0, 0});
}

// Positive angles lose 360 exactly once and negative ones pass through unchanged. The result is
// therefore not always negative: 450 gives 90, and -400 stays -400.
TEST(MathUtilsAngles, GetNegativeAngle) {
    const struct {
        float angle, expected;
    } cases[] = {{90, -270}, {359, -1}, {-45, -45}, {-400, -400}, {360, 0}, {450, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        EXPECT_EQ(MathUtils::GetNegativeAngle(c.angle), c.expected);
    }
    // Zero does not become -360 but negative zero. Since -0.0 == 0.0, only the sign bit can tell
    // the two apart.
    const float zero = MathUtils::GetNegativeAngle(0.0f);
    EXPECT_EQ(zero, 0.0f);
    EXPECT_TRUE(std::signbit(zero));
    EXPECT_TRUE(std::isnan(MathUtils::GetNegativeAngle(kNaN)));
    EXPECT_TRUE(std::isnan(MathUtils::GetNegativeAngle(std::numeric_limits<float>::infinity())));
}

// Angle and bounds are taken round the circle, so 340 to 20 is the 40 degree span through zero. In
// these cases an angle outside goes to the nearer bound and results are given in 0 to 360 form:
// 200 is 130 from 330 and 170 from 30, so the range -30 to 30 yields 330. Full turns are removed
// first, 765 becoming 45.
TEST(MathUtilsAngles, ClampAngleHandlesRangesThroughZero) {
    const struct {
        float angle, min, max, expected;
    } cases[] = {
        {350, 340, 20, 350}, {30, 340, 20, 20},   {-10, 0, 90, 0},  {45, 0, 90, 45},
        {100, 0, 90, 90},    {0, 0, 90, 0},       {765, 0, 90, 45}, {330, -30, 30, 330},
        {10, -30, 30, 10},   {200, -30, 30, 330}, {5, 340, 20, 5},  {335, 340, 20, 340},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(MathUtils::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in " << c.min << ".." << c.max;
    }
    // Not a number fails both tests and lands on a bound.
    const float nan = MathUtils::ClampAngle(kNaN, 0, 90);
    // Either bound will do; what matters is that NaN does not leak out of the clamp.
    EXPECT_TRUE(nan == 0.0f || nan == 90.0f);
}

// Numbers are doubles throughout, so 10/4 is 2.5 and division by zero gives an infinity. The
// remainder takes the sign of the left operand: -7%4 is -3 while 7%-4 is 3. The comparison is
// exact, hence 0.1 + 0.2 as the expected value and not 0.3.
TEST(MathUtilsEvaluate, FollowsXPathArithmetic) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"2+3*4", 14},  {"7%4", 3},        {"-7%4", -3},           {"7%-4", 3}, {"1/0", inf},
        {"-1/0", -inf}, {"(1+2)/4", 0.75}, {"10/4", 2.5},          {"2-3", -1}, {"3--2", 5},
        {"1.5*2", 3},   {" 42 ", 42},      {"0.1+0.2", 0.1 + 0.2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathUtils::Evaluate(c.text), c.expected) << c.text;
    // These give NaN and not an exception. In XPath a bare word is a valid name that matches
    // nothing here, and since names may contain hyphens, "x-y" is one name and not a subtraction.
    for (const char* text : {"abc", "0/0", "", "x-y"}) {
        EXPECT_TRUE(std::isnan(MathUtils::Evaluate(text))) << text;
    }
}

TEST(MathUtilsEvaluate, InvalidTextThrowsNamingTheExpression) {
    // Well formed, but nested 5000 deep. It must be refused with the ordinary error and not
    // exhaust the stack.
    const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
    // XPath numbers have no exponent form, so "1e5" is invalid, and "$x" names a variable that is
    // not defined. "1)(" has as many opening as closing brackets, but in the wrong order.
    for (const std::string text : {"1+", "2**3", "1e5", "$x", "(1", "1)(", deep.c_str()}) {
        try {
            MathUtils::Evaluate(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const ExpressionError& e) {
            EXPECT_EQ(e.Expression(), text);
            // Only short expressions must be quoted in the message. The full text is still
            // available from Expression() whatever its length.
            if (text.size() < 100) {
                EXPECT_NE(std::string(e.what()).find(text), std::string::npos);
            }
        }
    }
    // A NUL would otherwise hide the rest of the text from the engine.
    EXPECT_THROW(MathUtils::Evaluate(std::string_view("1)\0+(", 5)), ExpressionError);
}

// The sign of the shoelace sum depends on the winding and is dropped. The triangle gives 4 * 3 / 2
// = 6, and fewer than three points enclose nothing, so the area is 0 without an error.
TEST(MathUtilsPolygons, SurfaceIsTheShoelaceAreaInEitherWinding) {
    const std::vector<Vector2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Vector2> reversed(square.rbegin(), square.rend());
    EXPECT_FLOAT_EQ(MathUtils::GetPolygonSurface(square), 1.0f);
    EXPECT_FLOAT_EQ(MathUtils::GetPolygonSurface(reversed), 1.0f);
    EXPECT_FLOAT_EQ(MathUtils::GetPolygonSurface(std::vector<Vector2>{{0, 0}, {4, 0}, {0, 3}}), 6);
    EXPECT_EQ(MathUtils::GetPolygonSurface({}), 0.0f);
    EXPECT_EQ(MathUtils::GetPolygonSurface(std::vector<Vector2>{{2, 3}}), 0.0f);
}

// A point is inside when a ray from it crosses the outline an odd number of times. In the L, a ray
// to the right from (0.5, 1.5) meets only the edge at x = 1, while one from (1.5, 1.5) meets none.
// Points exactly on an edge are not covered here, so do not rely on a result for them.
TEST(MathUtilsPolygons, PointInsideUsesEvenOddCrossings) {
    const std::vector<Vector2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(MathUtils::IsPointInside({0.5f, 0.5f}, square));
    EXPECT_FALSE(MathUtils::IsPointInside({2, 0.5f}, square));
    EXPECT_FALSE(MathUtils::IsPointInside({-0.5f, 0.5f}, square));
    EXPECT_FALSE(MathUtils::IsPointInside({0.5f, 2}, square));
    EXPECT_FALSE(MathUtils::IsPointInside({0.5f, 0.5f}, {}));
    // An L shape: the notch is outside.
    const std::vector<Vector2> ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    EXPECT_TRUE(MathUtils::IsPointInside({0.5f, 1.5f}, ell));
    EXPECT_TRUE(MathUtils::IsPointInside({1.5f, 0.5f}, ell));
    EXPECT_FALSE(MathUtils::IsPointInside({1.5f, 1.5f}, ell));
}

// Parallel segments never count as crossing, not even when they lie on one line and overlap, since
// there is no single crossing point to report.
TEST(MathUtilsSegments, CrossingAndDisjointSegments) {
    const struct {
        Vector2 p0, p1, p2, p3;
        bool crosses;
    } cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},   // an X
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false},  // parallel
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false},  // collinear, overlapping
        {{0, 0}, {1, 1}, {3, 0}, {2, 1}, false},  // apart
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(MathUtils::SegmentIntersects(c.p0, c.p1, c.p2, c.p3), c.crosses);
        // A value that no case can produce, so a write to the output on a false result would show.
        Vector2 at{-7, -7};
        EXPECT_EQ(MathUtils::SegmentIntersects(c.p0, c.p1, c.p2, c.p3, at), c.crosses);
        if (c.crosses) {
            EXPECT_FLOAT_EQ(at.x, 1.0f);
            EXPECT_FLOAT_EQ(at.y, 1.0f);
        } else {
            EXPECT_EQ(at, Vector2(-7, -7));  // untouched on false
        }
    }
}

// The form without an output excludes the start points of segments, while the form with one
// accepts them. In the T case the meeting point lies halfway along the first segment but at 0
// along the second, so only the second form says true. Swapping one form for the other can
// therefore change behaviour.
TEST(MathUtilsSegments, FormsDisagreeWhereSegmentsMeetAtAStartPoint) {
    Vector2 at{9, 9};
    EXPECT_FALSE(MathUtils::SegmentIntersects({0, 0}, {1, 0}, {0, 0}, {0, 1}));
    EXPECT_TRUE(MathUtils::SegmentIntersects({0, 0}, {1, 0}, {0, 0}, {0, 1}, at));
    EXPECT_EQ(at, Vector2(0, 0));
    // Second segment starting on the middle of the first (a T): also excluded by the test form.
    EXPECT_FALSE(MathUtils::SegmentIntersects({0, 0}, {2, 0}, {1, 0}, {1, 1}));
    EXPECT_TRUE(MathUtils::SegmentIntersects({0, 0}, {2, 0}, {1, 0}, {1, 1}, at));
    EXPECT_EQ(at, Vector2(1, 0));
    // 1 - (smallest float) is 1 in single precision, so far ends still count as crossing.
    EXPECT_TRUE(MathUtils::SegmentIntersects({0, 0}, {1, 0}, {1, 1}, {1, 0}));
}

// Comparisons with NaN are false, so a broken coordinate must end as "no crossing", with the
// output left alone.
TEST(MathUtilsSegments, NotANumberGivesFalse) {
    Vector2 at{3, 3};
    EXPECT_FALSE(MathUtils::SegmentIntersects({0, 0}, {kNaN, 1}, {0, 1}, {1, 0}));
    EXPECT_FALSE(MathUtils::SegmentIntersects({0, 0}, {kNaN, 1}, {0, 1}, {1, 0}, at));
    EXPECT_EQ(at, Vector2(3, 3));
    // Degenerate segments (points) never intersect.
    EXPECT_FALSE(MathUtils::SegmentIntersects({0, 0}, {0, 0}, {0, 0}, {0, 0}, at));
}

// The first item has weight 0, so a draw of 0 would already be reached by its running sum. Draws
// must start at 1 for it to be skipped.
TEST(MathUtilsBalancingRandom, ZeroWeightsAreNeverPicked) {
    engine::Random::InitState(11);
    const std::vector<int> items = {10, 20, 30};
    for (int k = 0; k < 200; ++k) {
        EXPECT_EQ(MathUtils::BalancingRandom(items, std::vector<int>{0, 1, 0}), 20);
    }
}

TEST(MathUtilsBalancingRandom, PicksTheItemWhoseRunningWeightReachesTheDraw) {
    // Weights 2, 0, 3: draws 1-2 give the first item, 3-5 the third; one draw per call.
    const std::vector<int> items = {7, 8, 9};
    const std::vector<int> weights = {2, 0, 3};
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        engine::Random::InitState(seed);
        // Repeats the draw the function is expected to make, 1 to 5 for a total weight of 5. A
        // draw of 3 passes the running sums 2 and 2 and stops at 5, the third item.
        const int r = engine::Random::Range(1, 6);
        const uint32_t after = engine::Random::NextBits();
        engine::Random::InitState(seed);
        EXPECT_EQ(MathUtils::BalancingRandom(items, weights), r <= 2 ? 7 : 9) << seed;
        // The next raw bits agree only if the function took exactly one draw, which keeps seeded
        // sequences reproducible for other users of the generator.
        EXPECT_EQ(engine::Random::NextBits(), after);
    }
}

// Weight 3 out of 4 should win 75% of the time. Over 40000 draws the standard deviation is about
// 0.002, so the 0.01 margin is wide, and the fixed seed makes the outcome repeatable.
TEST(MathUtilsBalancingRandom, FollowsTheWeights) {
    engine::Random::InitState(5);
    int second = 0;
    const int n = 40000;
    for (int k = 0; k < n; ++k) {
        second += MathUtils::BalancingRandom(std::vector<int>{1, 2}, std::vector<int>{1, 3}) == 2;
    }
    EXPECT_NEAR(static_cast<double>(second) / n, 0.75, 0.01);
}

// One negative weight is refused even though the total, 2 - 1, is positive. The number of weights
// must match the number of items in both directions, and a total that does not fit in an int is
// refused, not wrapped.
TEST(MathUtilsBalancingRandom, RejectsUnusableWeights) {
    const std::vector<int> items = {1, 2};
    EXPECT_THROW(MathUtils::BalancingRandom(items, std::vector<int>{0, 0}), std::invalid_argument);
    EXPECT_THROW(MathUtils::BalancingRandom(items, std::vector<int>{2, -1}), std::invalid_argument);
    EXPECT_THROW(MathUtils::BalancingRandom(items, std::vector<int>{1, 1, 1}),
                 std::invalid_argument);
    EXPECT_THROW(MathUtils::BalancingRandom(items, {}), std::invalid_argument);
    EXPECT_THROW(MathUtils::BalancingRandom(items, std::vector<int>{INT_MAX, 1}),
                 std::invalid_argument);
}

TEST(MathUtilsMesh, ColliderNormalBlendsVertexNormalsAndTurnsThemToWorld) {
    const std::vector<Vector3> normals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    // Triangle 1 is the last three entries, corners 0, 1 and 2. Triangle 0 repeats vertex 3, whose
    // normal points the other way, so reading from the wrong offset would be noticed.
    const std::vector<int> triangles = {3, 3, 3, 0, 1, 2};
    MeshHit hit{normals, triangles, 1, {1, 0, 0}, engine::Identity()};
    ExpectNear(MathUtils::GetMeshColliderNormal(hit), {0, 0, 1});
    // Half of +z and half of +y has length 0.707; the expected unit vector shows that the blend is
    // normalised again.
    hit.barycentricCoordinate = {0.5f, 0.5f, 0};
    ExpectNear(MathUtils::GetMeshColliderNormal(hit), {0, 0.70710678f, 0.70710678f});
    hit.barycentricCoordinate = {1, 0, 0};
    // The local normal +z is turned by the hit's rotation, 90 degrees about y, and comes out as
    // +x.
    hit.rotation = engine::AngleAxis(90, {0, 1, 0});
    ExpectNear(MathUtils::GetMeshColliderNormal(hit), {1, 0, 0});

    // There are two triangles, so 2 is the first index past the end.
    hit.triangleIndex = 2;
    EXPECT_THROW(MathUtils::GetMeshColliderNormal(hit), std::invalid_argument);
    hit.triangleIndex = -1;
    EXPECT_THROW(MathUtils::GetMeshColliderNormal(hit), std::invalid_argument);
    // A valid index again, so that the missing normals are the only reason left to throw.
    hit.triangleIndex = 0;
    hit.normals = {};
    EXPECT_THROW(MathUtils::GetMeshColliderNormal(hit), std::invalid_argument);
}

// The arc 4h * t * (1 - t) is added to the straight line between the ends, so the height is
// measured from that line and not from the start. At t = 0.25 and h = 1 the line is at y = 1 and
// the arc adds 0.75, giving 1.75.
TEST(MathUtilsCurves, ParabolaPeaksAtHalfWayAndKeepsTheEnds) {
    const Vector3 a{0, 2, 0}, b{4, 2, 8};
    ExpectNear(MathUtils::Parabola(a, b, 3, 0.5f), {2, 5, 4});
    ExpectNear(MathUtils::Parabola(a, b, 3, 0), a);
    ExpectNear(MathUtils::Parabola(a, b, 3, 1), b);
    ExpectNear(MathUtils::Parabola({0, 0, 0}, {2, 4, 0}, 1, 0.25f), {0.5f, 1.75f, 0});
    // Past the end the line stays clamped but the arc does not: f(2) = 8h - 16h.
    ExpectNear(MathUtils::Parabola(a, b, 3, 2), {4, 2 - 24, 8});
}

// The sample count is points times smoothness, spaced evenly with both ends included: 2 * 2 = 4
// samples at t = 0, 1/3, 2/3 and 1. Inner points only pull the curve, so the bend reaches y = 1
// and not the 2 of its middle point.
TEST(MathUtilsCurves, SmoothCurveSamplesOneBezierOverAllPoints) {
    const std::vector<Vector3> line = {{0, 0, 0}, {3, 0, 0}};
    const std::vector<Vector3> curve = MathUtils::MakeSmoothCurve(line, 2);
    ASSERT_EQ(curve.size(), 4u);
    for (int k = 0; k < 4; ++k)
        ExpectNear(curve[k], {static_cast<float>(k), 0, 0});

    // Quadratic midpoint: p0/4 + p1/2 + p2/4.
    const std::vector<Vector3> bend = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
    const std::vector<Vector3> three = MathUtils::MakeSmoothCurve(bend, 1);
    ASSERT_EQ(three.size(), 3u);
    ExpectNear(three[0], bend[0]);
    ExpectNear(three[1], {1, 1, 0});
    ExpectNear(three[2], bend[2]);
}

TEST(MathUtilsCurves, SmoothnessIsRaisedToOneAndRoundedHalfToEven) {
    const std::vector<Vector3> line = {{0, 0, 0}, {1, 1, 1}};
    const struct {
        float smoothness;
        size_t count;
    } cases[] = {{0.4f, 2}, {-3, 2}, {kNaN, 2}, {1.4f, 2}, {1.6f, 4}, {2.5f, 4}, {3.5f, 8}};
    for (const auto& c : cases) {
        EXPECT_EQ(MathUtils::MakeSmoothCurve(line, c.smoothness).size(), c.count) << c.smoothness;
    }
    // With a single point there is nothing to interpolate, so it is repeated. No points give an
    // empty curve, and an infinite smoothness throws before any huge allocation.
    const std::vector<Vector3> one = {{5, 6, 7}};
    const auto repeated = MathUtils::MakeSmoothCurve(one, 3);
    ASSERT_EQ(repeated.size(), 3u);
    for (const Vector3& p : repeated)
        ExpectNear(p, one[0]);
    EXPECT_TRUE(MathUtils::MakeSmoothCurve({}, 3).empty());
    EXPECT_THROW(MathUtils::MakeSmoothCurve(line, std::numeric_limits<float>::infinity()),
                 std::length_error);
}

// The area is taken from x and z only, scaled by height / 6. Swapping two corners flips the sign,
// and halving the height from 6 to 3 halves the result, with the y values making no difference.
TEST(MathUtilsMesh, SignedVolumeIgnoresYAndScalesWithHeight) {
    const Vector3 p1{1, 100, 2}, p2{3, -5, 4}, p3{5, 7, 11};
    // 1*11 + 5*4 + 3*2 - 5*2 - 1*4 - 3*11 = -10
    EXPECT_FLOAT_EQ(MathUtils::SignedVolumeOfTriangle(p1, p2, p3, 6), -10.0f);
    EXPECT_FLOAT_EQ(MathUtils::SignedVolumeOfTriangle(p1, p3, p2, 6), 10.0f);
    EXPECT_FLOAT_EQ(MathUtils::SignedVolumeOfTriangle({1, 0, 2}, {3, 0, 4}, {5, 0, 11}, 3), -5);
}

TEST(MathUtilsMesh, VolumeOfMeshIsLinearInHeightAndCubicInTheMultiplier) {
    // A unit square in the floor plane: two triangles, each term -h/6.
    const std::vector<Vector3> vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const std::vector<int> triangles = {0, 1, 2, 0, 2, 3};
    const MeshView quad{vertices, triangles};
    // The two terms are -3/6 each and sum to -1; the sign is dropped, which is also why a height
    // of -3 gives 1. A multiplier of 2 scales the volume by 2 cubed, from 1 to 8.
    EXPECT_FLOAT_EQ(MathUtils::VolumeOfMesh(quad, 3), 1.0f);
    EXPECT_FLOAT_EQ(MathUtils::VolumeOfMesh(quad, 6), 2.0f);
    EXPECT_FLOAT_EQ(MathUtils::VolumeOfMesh(quad, 3, 2), 8.0f);
    EXPECT_FLOAT_EQ(MathUtils::VolumeOfMesh(quad, -3), 1.0f);
    EXPECT_EQ(MathUtils::VolumeOfMesh(MeshView{vertices, {}}, 3), 0.0f);

    // Two indices do not make a whole triangle. Below, index 4 is one past the four vertices; it
    // must throw instead of reading beyond them.
    const std::vector<int> partial = {0, 1};
    EXPECT_THROW(MathUtils::VolumeOfMesh(MeshView{vertices, partial}, 1), std::invalid_argument);
    const std::vector<int> outside = {0, 1, 4};
    EXPECT_THROW(MathUtils::VolumeOfMesh(MeshView{vertices, outside}, 1), std::invalid_argument);
}

}  // namespace
}  // namespace utils
