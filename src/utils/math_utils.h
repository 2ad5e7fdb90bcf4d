// Small geometric and numeric helpers: angle/direction conversions, polygon and mesh measures,
// segment tests, curves, a weighted pick and an XPath-arithmetic expression evaluator.
// Pure functions except BalancingRandom, which draws from the shared generator; none touches the
// scene.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace utils {

// Raised by MathUtils::Evaluate when the rewritten text is not a valid XPath 1.0 expression.
class ExpressionError : public std::runtime_error {
public:
    ExpressionError(std::string expression, const std::string& message)
        : std::runtime_error(message), _expression(std::move(expression)) {}

    // The text the caller passed, before rewriting.
    const std::string& Expression() const { return _expression; }

private:
    std::string _expression;
};

// What GetMeshColliderNormal needs of a ray hit on a mesh collider: the mesh's vertex normals and
// triangle list, the hit triangle, the hit point's barycentric coordinate and the rotation that
// takes the hit object's local directions to world space.
struct MeshHit {
    std::span<const engine::Vector3> normals;
    std::span<const int> triangles;  // three vertex indices per triangle
    int triangleIndex = 0;
    engine::Vector3 barycentricCoordinate{0.0f};
    engine::Quaternion rotation = engine::Identity();
};

// A triangle mesh as VolumeOfMesh reads it.
struct MeshView {
    std::span<const engine::Vector3> vertices;
    std::span<const int> triangles;  // three vertex indices per triangle
};

class MathUtils {
public:
    // Direction in the xy plane of `angle` degrees turned from +y toward -x: (-sin, cos).
    static engine::Vector2 FloatToVector2(float angle);
    // Inverse of FloatToVector2, in [0, 360).
    static float Vector2ToAngle(const engine::Vector2& v);
    static float Vector2ToAngle(float x, float y);
    // Turns `direction` about z, then x, then y by the Euler `angles` in degrees.
    static engine::Vector3 TurnVector3(const engine::Vector3& direction,
                                       const engine::Vector3& angles);

    // Evaluates arithmetic text with XPath 1.0 number semantics ("/" is div, "%" is mod; a name
    // gives NaN, a division by zero an infinity). Throws ExpressionError naming the expression
    // when the text is not a valid expression.
    static double Evaluate(std::string_view expression);

    // A negative angle unchanged, otherwise (angle - 360) mod 360: 90 gives -270, 0 gives -0.
    static float GetNegativeAngle(float angle);
    // Area enclosed by the polygon (either winding); 0 for an empty list.
    static float GetPolygonSurface(std::span<const engine::Vector2> _Path);

    // True when the segments cross; touching at a start point does not count.
    static bool SegmentIntersects(const engine::Vector2& _P0, const engine::Vector2& _P1,
                                  const engine::Vector2& _P2, const engine::Vector2& _P3);
    // True when the segments meet, end points included; then `_Intersection` receives the point,
    // otherwise it keeps the value passed in.
    static bool SegmentIntersects(const engine::Vector2& _P0, const engine::Vector2& _P1,
                                  const engine::Vector2& _P2, const engine::Vector2& _P3,
                                  engine::Vector2& _Intersection);
    // Even-odd point-in-polygon test; false for an empty polygon.
    static bool IsPointInside(const engine::Vector2& aLocalPoint,
                              std::span<const engine::Vector2> list);

    // Picks items[k] with probability ponderations[k] / total, drawing once from the shared
    // generator. Throws std::invalid_argument when items is shorter than ponderations, a weight
    // is negative, or the total is below 1 or above what an int range can draw.
    static int BalancingRandom(std::span<const int> items, std::span<const int> ponderations);

    // World-space normal under the hit, blended from the hit triangle's vertex normals. Throws
    // std::invalid_argument when the triangle or its normals are not in the mesh.
    static engine::Vector3 GetMeshColliderNormal(const MeshHit& hit);

    // Clamps an angle to [min, max] where the range may wrap through 0; result in [0, 360).
    static float ClampAngle(float angle, float min, float max);
    // Point at t on an arc from start to end peaking `height` above the straight line.
    static engine::Vector3 Parabola(const engine::Vector3& start, const engine::Vector3& end,
                                    float height, float t);
    // Samples one Bezier curve over all the points, round(max(smoothness, 1)) samples per input
    // point; empty for no input. Throws std::length_error when the sample count cannot be held.
    static std::vector<engine::Vector3> MakeSmoothCurve(
        std::span<const engine::Vector3> arrayToCurve, float smoothness);

    // Signed volume of the tetrahedron from the origin to the three points lifted to y = height.
    static float SignedVolumeOfTriangle(const engine::Vector3& p1, const engine::Vector3& p2,
                                        const engine::Vector3& p3, float height);
    // |sum of the triangles' volume terms| x multitplier^3. Throws std::invalid_argument when
    // the triangle list is not whole triangles or names a vertex the mesh lacks.
    static float VolumeOfMesh(const MeshView& mesh, float height, float multitplier = 1.0f);
};

}  // namespace utils
