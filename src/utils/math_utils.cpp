/*
 * Stateless geometry and number helpers working on values and spans passed in by the caller. Angle
 * helpers work in degrees and convert to radians only for the trigonometry. Functions that index
 * through caller data, such as the weighted pick and the mesh measures, check sizes and indices
 * before reading and throw on a mismatch. Evaluate stands apart: it rewrites its text into an
 * XPath expression and lets pugixml compute it.
 */
#include "utils/math_utils.h"

#include <pugixml.hpp>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/random.h"

namespace utils {
namespace {

using engine::Vector2;
using engine::Vector3;

// Single-precision trigonometry computed in double and rounded once, so results do not depend on
// the float variants of the maths library.
float Sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float Cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}

constexpr float kDegToRad = 0.017453292f;

// Brings an angle into [0, 360). fmod keeps the sign of its input, so -30 stays -30 and needs the
// added turn to become 330.
float Wrap360(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f)
        a += 360.0f;
    // A tiny negative remainder plus 360 rounds to 360 itself.
    if (a >= 360.0f)
        a -= 360.0f;
    return a;
}

// Being noreturn lets Evaluate end its error paths with this call and no return value.
[[noreturn]] void ThrowExpressionError(std::string_view expression, const std::string& detail) {
    throw ExpressionError(std::string(expression), "cannot evaluate the expression \"" +
                                                       std::string(expression) + "\": " + detail);
}

}  // namespace

Vector2 MathUtils::FloatToVector2(float angle) {
    const Vector3 v = engine::Normalized(engine::AngleAxis(angle, Vector3(0.0f, 0.0f, 1.0f)) *
                                         Vector3(0.0f, 1.0f, 0.0f));
    return {v.x, v.y};
}

float MathUtils::Vector2ToAngle(const Vector2& v) {
    return Vector2ToAngle(v.x, v.y);
}

// atan2 measures from +x while these angles start at +y, hence the 90 taken off. The added 360
// keeps the operand of fmod positive, since the sum runs from about 90 to 450: (1, 0) gives 0 - 90
// + 360 = 270.
float MathUtils::Vector2ToAngle(float x, float y) {
    const float radians = static_cast<float>(std::atan2(static_cast<double>(y), x));
    return std::fmod(radians * 57.29578f - 90.0f + 360.0f, 360.0f);
}

// The order of the turns matters. With angles (90, 90, 0), the direction (0, 0, 1) goes to (0, -1,
// 0) about x and the y turn leaves it there; turning about y first would end at (1, 0, 0). Each
// step computes both new components before storing either, because both formulas need the old
// pair.
Vector3 MathUtils::TurnVector3(const Vector3& direction, const Vector3& angles) {
    const float ax = angles.x * kDegToRad;
    const float ay = angles.y * kDegToRad;
    const float az = angles.z * kDegToRad;
    Vector3 v = direction;
    // About z.
    float x = v.x * Cos(az) - v.y * Sin(az);
    float y = v.x * Sin(az) + v.y * Cos(az);
    v.x = x;
    v.y = y;
    // About x.
    y = v.y * Cos(ax) - v.z * Sin(ax);
    float z = v.y * Sin(ax) + v.z * Cos(ax);
    v.y = y;
    v.z = z;
    // About y.
    x = v.x * Cos(ay) + v.z * Sin(ay);
    z = v.z * Cos(ay) - v.x * Sin(ay);
    v.x = x;
    v.z = z;
    return v;
}

// Rewrites the operators, wraps the text in number(...) and evaluates it as an XPath query.
// "7/2-1" becomes "number(7 div 2 - 1)" and gives 2.5. Precedence and parentheses are left to the
// XPath parser.
double MathUtils::Evaluate(std::string_view expression) {
    // The query engine reads a C string: a NUL would silently cut the expression short.
    if (expression.find('\0') != std::string_view::npos) {
        ThrowExpressionError(expression, "it contains a NUL character");
    }
    // Spaces keep "-" from being read as part of a name; "/" and "%" become XPath's operators.
    std::string rewritten = "number(";
    rewritten.reserve(expression.size() * 2 + 8);
    for (const char c : expression) {
        switch (c) {
            case '+':
            case '-':
            case '*':
                rewritten += ' ';
                rewritten += c;
                rewritten += ' ';
                break;
            case '/':
                rewritten += " div ";
                break;
            case '%':
                rewritten += " mod ";
                break;
            default:
                rewritten += c;
                break;
        }
    }
    rewritten += ')';

    // A query needs a context node to run against; this minimal document supplies one, and plain
    // arithmetic takes nothing from it.
    pugi::xml_document document;
    document.load_string("<r/>");
    const auto describe = [&](const pugi::xpath_parse_result& result) {
        return std::string(result.description()) + " at offset " + std::to_string(result.offset) +
               " of \"" + rewritten + "\"";
    };
#ifndef PUGIXML_NO_EXCEPTIONS
    // With exceptions enabled, pugixml reports a bad expression by throwing from the query
    // constructor; in the other build the query object tests false instead. Both paths end in the
    // same ExpressionError.
    try {
        const pugi::xpath_query query(rewritten.c_str());
        return query.evaluate_number(document);
    } catch (const pugi::xpath_exception& e) {
        ThrowExpressionError(expression, describe(e.result()));
    }
#else
    const pugi::xpath_query query(rewritten.c_str());
    if (!query)
        ThrowExpressionError(expression, describe(query.result()));
    return query.evaluate_number(document);
#endif
}

// fmod takes the sign of angle - 360, so an input in [0, 360) comes out above -360 and no higher
// than zero.
float MathUtils::GetNegativeAngle(float angle) {
    if (angle < 0.0f)
        return angle;
    return std::fmod(angle - 360.0f, 360.0f);
}

// Shoelace formula: each edge adds a signed cross product and half the total is the area. The unit
// square sums to 2 and gives 1. Winding only changes the sign, which abs removes, but the loops of
// a self-crossing outline can cancel each other.
float MathUtils::GetPolygonSurface(std::span<const Vector2> _Path) {
    float sum = 0.0f;
    const size_t n = _Path.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = _Path[i];
        // The modulo joins the last point back to the first, so the caller must not need to repeat
        // it.
        const Vector2& b = _Path[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::abs(sum * 0.5f);
}

bool MathUtils::SegmentIntersects(const Vector2& _P0, const Vector2& _P1, const Vector2& _P2,
                                  const Vector2& _P3) {
    // The smallest positive float: 1 - epsilon rounds back to 1 in single precision, so only the
    // start points are excluded.
    constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
    // Solves _P0 + t * r = _P2 + u * s with cross products; t and u are the positions along the
    // first and second segment. den is the cross product of the two directions and is zero when
    // they are parallel, so overlapping collinear segments also return false.
    const Vector2 r = _P1 - _P0;
    const Vector2 s = _P3 - _P2;
    const Vector2 d = _P0 - _P2;
    const float den = r.x * s.y - r.y * s.x;
    if (den == 0.0f)
        return false;  // parallel
    const float u = (r.x * d.y - r.y * d.x) / den;
    if (!(u >= kEpsilon && u <= 1.0f - kEpsilon))
        return false;
    const float t = (d.y * s.x - d.x * s.y) / den;
    return t >= kEpsilon && t <= 1.0f - kEpsilon;
}

bool MathUtils::SegmentIntersects(const Vector2& _P0, const Vector2& _P1, const Vector2& _P2,
                                  const Vector2& _P3, Vector2& _Intersection) {
    // Same equations as the overload above, but with closed ranges. For (0,0)-(2,2) and
    // (0,2)-(2,0), den is -8 and both t and u are 0.5, so the point is (1, 1).
    const Vector2 r = _P1 - _P0;
    const Vector2 s = _P3 - _P2;
    const Vector2 d = _P0 - _P2;
    const float den = r.x * s.y - r.y * s.x;
    if (den == 0.0f)
        return false;  // parallel or collinear: no single point
    // Written as "inside" tests so that a NaN fails them.
    const float t = (d.y * s.x - d.x * s.y) / den;
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    const float u = (r.x * d.y - r.y * d.x) / den;
    if (!(u >= 0.0f && u <= 1.0f))
        return false;
    // Written only after both tests pass, so a failed call leaves the caller's value alone.
    _Intersection = _P0 + r * t;
    return true;
}

// Follows a ray from the point toward +x and flips the result at each edge it meets, so an odd
// count means inside. For the square from (0,0) to (2,2) and the point (1,1), only the edge at x =
// 2 counts.
bool MathUtils::IsPointInside(const Vector2& aLocalPoint, std::span<const Vector2> list) {
    const Vector2& p = aLocalPoint;
    bool inside = false;
    const size_t n = list.size();
    // j trails i by one and starts at the last point, which closes the polygon. For an empty list
    // n - 1 wraps, but the loop body never runs to use it.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2& a = list[i];
        const Vector2& b = list[j];
        const bool between = (a.y <= p.y && p.y <= b.y) || (b.y <= p.y && p.y <= a.y);
        // A horizontal edge at p.y divides 0 by 0; the NaN fails the comparison.
        if (between && p.x <= (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Walks the running sum of the weights until it reaches the drawn number. Weights {1, 0, 3} give a
// total of 4: a draw of 1 picks item 0 and draws of 2 to 4 pick item 2, so a zero weight is never
// chosen. Items beyond the last weight are never chosen either.
int MathUtils::BalancingRandom(std::span<const int> items, std::span<const int> ponderations) {
    if (items.size() < ponderations.size()) {
        throw std::invalid_argument(
            "BalancingRandom: items must be at least as long as ponderations");
    }
    int64_t total = 0;
    for (const int w : ponderations) {
        if (w < 0)
            throw std::invalid_argument("BalancingRandom: weights must not be negative");
        total += w;
    }
    if (total < 1)
        throw std::invalid_argument("BalancingRandom: the total weight must be >= 1");
    // The draw below passes total + 1 as an int, which would overflow at INT_MAX.
    if (total >= INT_MAX) {
        throw std::invalid_argument("BalancingRandom: the total weight must be below 2^31 - 1");
    }
    const int r = engine::Random::Range(1, static_cast<int>(total) + 1);
    int64_t sum = 0;
    for (size_t k = 0; k < ponderations.size(); ++k) {
        sum += ponderations[k];
        if (sum >= r)
            return items[k];
    }
    return items[ponderations.size() - 1];  // not reached: the sum ends at total >= r
}

Vector3 MathUtils::GetMeshColliderNormal(const MeshHit& hit) {
    // Widened before multiplying so that a large triangle index cannot overflow.
    const int64_t first = static_cast<int64_t>(hit.triangleIndex) * 3;
    if (hit.triangleIndex < 0 || first + 2 >= static_cast<int64_t>(hit.triangles.size())) {
        throw std::invalid_argument("GetMeshColliderNormal: triangle " +
                                    std::to_string(hit.triangleIndex) + " is not in the mesh");
    }
    Vector3 n[3];
    for (int k = 0; k < 3; ++k) {
        const int index = hit.triangles[static_cast<size_t>(first + k)];
        if (index < 0 || static_cast<size_t>(index) >= hit.normals.size()) {
            throw std::invalid_argument(
                "GetMeshColliderNormal: the mesh has no normal for vertex " +
                std::to_string(index));
        }
        n[k] = hit.normals[static_cast<size_t>(index)];
    }
    const Vector3& b = hit.barycentricCoordinate;
    // A weighted sum of unit normals that differ is shorter than one, so it is normalised again
    // before the rotation.
    const Vector3 blended = engine::Normalized(n[0] * b.x + n[1] * b.y + n[2] * b.z);
    return hit.rotation * blended;
}

// Keeps the angle if it lies in the half-turn after min, otherwise replaces it by min; then does
// the same for the half-turn before max. For the range 300 to 60, an angle of 10 passes both
// tests, 200 becomes 300 and 100 becomes 60.
float MathUtils::ClampAngle(float angle, float min, float max) {
    angle = Wrap360(angle);
    min = Wrap360(min);
    max = Wrap360(max);

    // Each bound is compared on the half-turn the angle and the bound fall in.
    bool angleHigh = angle > 180.0f;
    float a = angleHigh ? angle - 180.0f : angle;
    const bool minHigh = min > 180.0f;
    const float m = minHigh ? min - 180.0f : min;
    // When the angle and the bound lie in different halves, the comparison of their remainders
    // turns round: 10 against 300 compares 10 with 120, and being smaller means being past the
    // bound.
    bool inverse = angleHigh != minHigh;
    if (!((!inverse && a > m) || (inverse && a < m)))
        angle = min;

    // Computed afresh because the angle may just have been replaced by min.
    angleHigh = angle > 180.0f;
    a = angleHigh ? angle - 180.0f : angle;
    const bool maxHigh = max > 180.0f;
    const float mx = maxHigh ? max - 180.0f : max;
    inverse = angleHigh != maxHigh;
    if (!((!inverse && a < mx) || (inverse && a > mx)))
        angle = max;
    return angle;
}

Vector3 MathUtils::Parabola(const Vector3& start, const Vector3& end, float height, float t) {
    // Equals 4 * height * t * (1 - t): zero at both ends and height at t = 0.5. Height 2 at t =
    // 0.25 gives 2 - 0.5 = 1.5.
    const float arc = 4.0f * height * t - 4.0f * height * t * t;
    const Vector3 line = engine::Lerp(start, end, t);
    return {line.x, arc + engine::Lerp(start.y, end.y, t), line.z};
}

std::vector<Vector3> MathUtils::MakeSmoothCurve(std::span<const Vector3> arrayToCurve,
                                                float smoothness) {
    const size_t n = arrayToCurve.size();
    if (n == 0)
        return {};
    // Written so that NaN also becomes 1.
    const float raised = smoothness > 1.0f ? smoothness : 1.0f;
    const float rounded = std::nearbyint(raised);  // halves to even in the default rounding mode
    // The float form of INT_MAX rounds up to 2^31, so the product is checked again in double.
    // Infinity fails the first test.
    if (!(rounded <= static_cast<float>(INT_MAX)) ||
        static_cast<double>(rounded) * static_cast<double>(n) > INT_MAX) {
        throw std::length_error("MakeSmoothCurve: too many samples for this smoothness");
    }
    // Three points with smoothness 2.5 round to 2 samples each, so 6 samples at t = 0, 0.2 and so
    // on up to 1. A single sample has last == 0 and takes t = 0 instead of dividing by zero.
    const size_t count = n * static_cast<size_t>(rounded);
    const size_t last = count - 1;

    std::vector<Vector3> curve;
    curve.reserve(count);
    std::vector<Vector3> points(n);
    for (size_t i = 0; i < count; ++i) {
        const float t =
            last == 0 ? 0.0f : engine::Clamp01(static_cast<float>(i) / static_cast<float>(last));
        // Folding overwrites the points, so each sample starts from a new copy. The work grows
        // with the sample count times the square of the point count.
        points.assign(arrayToCurve.begin(), arrayToCurve.end());
        // de Casteljau: fold neighbouring points until one is left.
        for (size_t j = n - 1; j > 0; --j) {
            for (size_t k = 0; k < j; ++k)
                points[k] = (1.0f - t) * points[k] + t * points[k + 1];
        }
        curve.push_back(points[0]);
    }
    return curve;
}

// Reads only x and z of the points, and the sign follows their winding. With (x, z) of (1,0),
// (0,1), (0,0) and height 6 the result is -1; swapping two points gives 1.
float MathUtils::SignedVolumeOfTriangle(const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                        float height) {
    return height / 6.0f *
           (p1.x * p3.z + p3.x * p2.z + p2.x * p1.z - p3.x * p1.z - p1.x * p2.z - p2.x * p3.z);
}

float MathUtils::VolumeOfMesh(const MeshView& mesh, float height, float multitplier) {
    if (mesh.triangles.size() % 3 != 0) {
        throw std::invalid_argument("VolumeOfMesh: the triangle list must hold whole triangles");
    }
    const auto vertex = [&](size_t k) -> const Vector3& {
        const int index = mesh.triangles[k];
        if (index < 0 || static_cast<size_t>(index) >= mesh.vertices.size()) {
            throw std::invalid_argument("VolumeOfMesh: vertex " + std::to_string(index) +
                                        " is not in the mesh");
        }
        return mesh.vertices[static_cast<size_t>(index)];
    };
    float sum = 0.0f;
    for (size_t k = 0; k < mesh.triangles.size(); k += 3) {
        sum += SignedVolumeOfTriangle(vertex(k), vertex(k + 1), vertex(k + 2), height);
    }
    // abs is applied to the finished sum, so terms of opposite winding cancel first. The factor
    // scales lengths, hence its cube for a volume.
    return std::abs(sum) * (multitplier * multitplier * multitplier);
}

}  // namespace utils
