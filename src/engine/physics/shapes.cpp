/*
 * Decides whether spheres, capsules and boxes touch, finds nearest points on them, and computes
 * how far a box can move before it hits one of them. Tests that involve a box first bring the
 * other shape into that box's frame, where clamping coordinates gives the nearest point; the ray,
 * segment and separating-axis helpers then work on plain vectors. Sweeps treat the moving box as
 * still and send the target backwards, so a sphere becomes a ray against a rounded box, a capsule
 * a search over distance, and a box a set of overlap intervals. No state is kept between calls.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Expects p in the box's own frame, with the box centred at the origin. A point inside comes back
// unchanged, so comparing the result with p tests for containment.
Vector3 ClampToBox(const Vector3& p, const Vector3& h) {
    return glm::clamp(p, -h, h);
}

// Squared distance from p to the segment a-b, with the closest point.
float ClosestPointSegment(const Vector3& p, const Vector3& a, const Vector3& b, Vector3& c) {
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of zero length has no direction to project on; t = 0 then makes a the closest
    // point and avoids a division by zero.
    float t = len2 > 0.0f ? glm::dot(p - a, ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    c = a + ab * t;
    const Vector3 d = p - c;
    return glm::dot(d, d);
}

// A vector pointing from a point on the box surface out of the box; used when two shapes touch in
// a single point and no better normal exists.
Vector3 BoxOutward(const Vector3& p, const Vector3& h) {
    int axis = 0;
    float best = -kInf;
    for (int i = 0; i < 3; ++i) {
        // Negative while p is between the two faces of this axis, so the largest value picks the
        // nearest face from inside. With h = (1, 1, 1) and p = (0.9, 0.2, 0) the values are -0.1,
        // -0.8 and -1, and the result is +x.
        const float d = std::abs(p[i]) - h[i];
        if (d > best) {
            best = d;
            axis = i;
        }
    }
    Vector3 n(0.0f);
    n[axis] = p[axis] < 0.0f ? -1.0f : 1.0f;
    return n;
}

// Unit vector from `from` to `to`, or `fallback` when they coincide.
Vector3 DirectionOr(const Vector3& from, const Vector3& to, const Vector3& fallback) {
    const Vector3 d = to - from;
    const float len = glm::length(d);
    return len > 1e-7f ? d / len : fallback;
}

// Entry parameter (>= 0) of the ray o + t d into the box [lo, hi], or +inf.
float RayAabb(const Vector3& o, const Vector3& d, const Vector3& lo, const Vector3& hi) {
    // Starting at 0 rather than -inf makes an origin inside the box return 0, and makes a box
    // wholly behind the ray fail the tmin > tmax test.
    float tmin = 0.0f;
    float tmax = kInf;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, and dividing by d[i] could give
        // NaN. Either the origin lies between them and the axis sets no limit, or the ray misses.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i])
                return kInf;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t1 = (lo[i] - o[i]) * inv;
        float t2 = (hi[i] - o[i]) * inv;
        // A negative direction reaches the hi face first. The swap keeps t1 as the entry and t2 as
        // the exit, which the max and min below rely on.
        if (t1 > t2)
            std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax)
            return kInf;
    }
    return tmin;
}

// Needs a unit d, because the quadratic is solved with a leading coefficient of 1. From o = (-3,
// 0, 0) along +x to a unit sphere at the origin, b = -3 and cc = 8, so disc = 1 and the hit is at
// 3 - 1 = 2. An origin inside gives 0.
float RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r) {
    const Vector3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    if (cc <= 0.0f)
        return 0.0f;
    if (b > 0.0f)
        return kInf;
    const float disc = b * b - cc;
    if (disc < 0.0f)
        return kInf;
    return std::max(0.0f, -b - std::sqrt(disc));
}

// Ray against the capsule a-b of radius r (d is a unit vector).
float RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float r) {
    // The end spheres cover the caps, and also the whole shape when a and b coincide. The side
    // wall below can only lower this value.
    float best = std::min(RaySphere(o, d, a, r), RaySphere(o, d, b, r));
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 < 1e-12f)
        return best;
    const Vector3 ao = o - a;
    // Removing the parts along the axis turns the side wall into a circle of radius r in the plane
    // across it, leaving a quadratic in t.
    const Vector3 dPerp = d - ab * (glm::dot(d, ab) / len2);
    const Vector3 oPerp = ao - ab * (glm::dot(ao, ab) / len2);
    const float qa = glm::dot(dPerp, dPerp);
    const float qb = 2.0f * glm::dot(oPerp, dPerp);
    const float qc = glm::dot(oPerp, oPerp) - r * r;
    float t = kInf;
    // The origin is within the endless cylinder, perhaps beyond its ends. The check on s further
    // down rejects t = 0 in that case and leaves the answer to the caps.
    if (qc <= 0.0f) {
        t = 0.0f;
    } else if (qa > 1e-12f) {
        const float disc = qb * qb - 4.0f * qa * qc;
        if (disc >= 0.0f)
            t = (-qb - std::sqrt(disc)) / (2.0f * qa);
        // With qc > 0 both roots have the same sign, so a negative near root means the cylinder is
        // behind the ray and the far root needs no look.
        if (t < 0.0f)
            t = kInf;
    }
    if (t < best) {
        // Position of the hit along the axis, 0 at a and 1 at b. Outside that range the hit is on
        // the endless cylinder but not on the capsule.
        const float s = glm::dot(o + d * t - a, ab) / len2;
        if (s >= 0.0f && s <= 1.0f)
            best = t;
    }
    return best;
}

// First parameter at which the ray o + t d comes within r of the box [-h, h].
float RayRoundedBox(const Vector3& o, const Vector3& d, const Vector3& h, float r) {
    float best = kInf;
    for (int i = 0; i < 3; ++i) {
        // The rounded box is the union of three boxes, each grown by r along one axis only, and a
        // capsule around each of the twelve edges. Growing all axes at once would fill in the
        // rounded corners and report hits too early.
        Vector3 grow = h;
        grow[i] += r;
        best = std::min(best, RayAabb(o, d, -grow, grow));
    }
    if (r <= 0.0f)
        return best;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        for (int sj = -1; sj <= 1; sj += 2) {
            for (int sk = -1; sk <= 1; sk += 2) {
                // The edge runs along axis i; the signs sj and sk choose which of the four
                // parallel edges it is.
                Vector3 a(0.0f);
                a[j] = h[j] * static_cast<float>(sj);
                a[k] = h[k] * static_cast<float>(sk);
                Vector3 b = a;
                a[i] = -h[i];
                b[i] = h[i];
                best = std::min(best, RayCapsule(o, d, a, b, r));
            }
        }
    }
    return best;
}

// Separating-axis test of two boxes; b is given in a's frame (centre t, rotation R, half e).
bool BoxesOverlap(const Vector3& ha, const Vector3& t, const glm::mat3& rot, const Vector3& hb) {
    // r[i][j] = a_i . b_j; glm is column-major, so column j of rot is b's axis j.
    float r[3][3];
    float ar[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = rot[j][i];
            // When two edges are almost parallel their cross product is almost zero, and rounding
            // alone could then look like a gap. The small addition tips such cases toward overlap.
            ar[i][j] = std::abs(r[i][j]) + 1e-6f;
        }
    }
    // Face axes of a: the centres must be further apart than both half widths together to leave a
    // gap. Two unaligned boxes cast a wider rb, since all three extents of b add to it.
    for (int i = 0; i < 3; ++i) {
        const float ra = ha[i];
        const float rb = hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2];
        if (std::abs(t[i]) > ra + rb)
            return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j];
        const float rb = hb[j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tj) > ra + rb)
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // Extents along the cross product of a's axis i and b's axis j. The axis is not
            // normalised, which is fine because ra, rb and tt all carry the same scale.
            const float ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
            const float rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
            const float tt = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (tt > ra + rb)
                return false;
        }
    }
    return true;
}

// Moves world points into a box's frame. inv is the conjugate of the rotation, which equals its
// inverse only for a unit quaternion.
struct Local {
    Vector3 origin;
    Quaternion inv;
    Vector3 Point(const Vector3& p) const { return inv * (p - origin); }
};

float SegmentBoxDistance(const Vector3& a, const Vector3& b, const Vector3& h) {
    Vector3 s, q;
    return std::sqrt(ClosestSegmentAabb(a, b, h, s, q));
}

// Box against capsule: the distance between a convex set and a translating one is convex in the
// translation, so a golden-section search finds its minimum and a bisection the first contact.
std::optional<float> SweepCapsuleParameter(const Vector3& a, const Vector3& b, const Vector3& dl,
                                           float r, const Vector3& h, float maxDistance) {
    // Moving the box by t looks, from the box, like moving the capsule's segment by -dl * t. f is
    // the gap left between the surfaces, and zero or less means contact.
    auto f = [&](float t) { return SegmentBoxDistance(a - dl * t, b - dl * t, h) - r; };
    if (f(0.0f) <= 0.0f)
        return 0.0f;
    // With this ratio one of the two inner probes can be reused after each cut, so a step costs
    // one new distance. On [0, 10] they sit at 3.82 and 6.18; cutting to [0, 6.18] needs 2.36 and
    // 3.82, and the latter is already known.
    constexpr float kPhi = 0.6180339887f;
    float lo = 0.0f;
    float hi = maxDistance;
    float x1 = hi - kPhi * (hi - lo);
    float x2 = lo + kPhi * (hi - lo);
    float f1 = f(x1);
    float f2 = f(x2);
    for (int i = 0; i < 48 && hi - lo > 1e-6f; ++i) {
        // Any distance in contact will do as the upper end of the bisection, so the true minimum
        // need not be found.
        if (f1 <= 0.0f || f2 <= 0.0f)
            break;
        // For a convex f the lower probe shows the side to keep: with f1 < f2 the minimum cannot
        // lie beyond x2.
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kPhi * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kPhi * (hi - lo);
            f2 = f(x2);
        }
    }
    float end;
    if (f1 <= 0.0f) {
        end = x1;
    } else if (f2 <= 0.0f) {
        end = x2;
    } else {
        // When the gap is still shrinking at the end of the move, the probes approach maxDistance
        // without reaching it, so the end itself must be tested before giving up.
        const float fe = f(maxDistance);
        if (fe > 0.0f)
            return std::nullopt;
        end = maxDistance;
    }
    float begin = 0.0f;
    // Keeps f(begin) > 0 and f(end) <= 0. Convexity allows just one crossing between them, and
    // returning end gives the side that is in contact.
    for (int i = 0; i < 48 && end - begin > 1e-6f; ++i) {
        const float mid = 0.5f * (begin + end);
        if (f(mid) <= 0.0f) {
            end = mid;
        } else {
            begin = mid;
        }
    }
    return end;
}

}  // namespace

bool Aabb::IsFinite() const {
    return Finite(min) && Finite(max);
}

WorldShape WorldShape::Sphere(const Vector3& c, float r) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = c;
    s.radius = r;
    return s;
}

WorldShape WorldShape::Capsule(const Vector3& a, const Vector3& b, float r) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    // The ends are stored as center - halfAxis and center + halfAxis. Equal ends give a zero
    // halfAxis, which the segment code treats as a point.
    s.center = (a + b) * 0.5f;
    s.halfAxis = (b - a) * 0.5f;
    s.radius = r;
    return s;
}

WorldShape WorldShape::Box(const Vector3& c, const Vector3& halfExtents, const Quaternion& q) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = c;
    s.halfExtents = halfExtents;
    s.rotation = q;
    return s;
}

// Checks the fields the kind does not use as well; the factories leave those at their finite
// defaults, so they do not cause a false result.
bool WorldShape::IsFinite() const {
    return Finite(center) && std::isfinite(radius) && Finite(halfAxis) && Finite(halfExtents) &&
           std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
           std::isfinite(rotation.w);
}

float ClosestSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2,
                            const Vector3& q2, Vector3& c1, Vector3& c2) {
    constexpr float kEps = 1e-12f;
    const Vector3 d1 = q1 - p1;
    const Vector3 d2 = q2 - p2;
    const Vector3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s;
    float t;
    if (a <= kEps && e <= kEps) {
        c1 = p1;
        c2 = p2;
        return glm::dot(c1 - c2, c1 - c2);
    }
    // The first segment is a point, so only t is free: project the point on the second segment and
    // clamp.
    if (a <= kEps) {
        s = 0.0f;
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEps) {
            t = 0.0f;
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Near-parallel segments make denom vanish and have many equally close pairs, so s = 0
            // is picked and t follows from it.
            s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Clamping t moves the second point, so s has to be solved again for that end. For
            // (0,0,0)-(4,0,0) and (1,2,0)-(1,5,0), t comes out as -2/3 and is set to 0, then s = 4
            // / 16 = 0.25, giving a squared distance of 4.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return glm::dot(c1 - c2, c1 - c2);
}

float ClosestSegmentAabb(const Vector3& a, const Vector3& b, const Vector3& h, Vector3& onSegment,
                         Vector3& onBox) {
    // A segment that enters the box meets it at its entry point.
    const Vector3 d = b - a;
    const float len = glm::length(d);
    if (len > 0.0f) {
        // The direction is normalised, so t is a length: a hit past len lies beyond b, and a miss
        // is +inf. An end a already inside gives t = 0 and so a itself.
        const float t = RayAabb(a, d / len, -h, h);
        if (t <= len) {
            onSegment = onBox = a + d * (t / len);
            return 0.0f;
        }
    } else if (ClampToBox(a, h) == a) {
        onSegment = onBox = a;
        return 0.0f;
    }
    // Otherwise the closest pair has a segment end or a box edge in it.
    onSegment = a;
    onBox = ClampToBox(a, h);
    float best = glm::dot(onBox - a, onBox - a);
    {
        const Vector3 q = ClampToBox(b, h);
        const float d2 = glm::dot(q - b, q - b);
        if (d2 < best) {
            best = d2;
            onSegment = b;
            onBox = q;
        }
    }
    // The ends are done. If an inner point of the segment is nearest to the inside of a face, the
    // segment runs parallel to that face and the pair can slide to an end or an edge at the same
    // distance, so the twelve edges finish the search.
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        for (int sj = -1; sj <= 1; sj += 2) {
            for (int sk = -1; sk <= 1; sk += 2) {
                Vector3 e0(0.0f);
                e0[j] = h[j] * static_cast<float>(sj);
                e0[k] = h[k] * static_cast<float>(sk);
                Vector3 e1 = e0;
                e0[i] = -h[i];
                e1[i] = h[i];
                Vector3 c1, c2;
                const float d2 = ClosestSegmentSegment(a, b, e0, e1, c1, c2);
                if (d2 < best) {
                    best = d2;
                    onSegment = c1;
                    onBox = c2;
                }
            }
        }
    }
    return best;
}

Vector3 ClosestPoint(const WorldShape& s, const Vector3& p) {
    switch (s.kind) {
        case ShapeKind::Sphere: {
            const Vector3 d = p - s.center;
            const float len = glm::length(d);
            // Returning p early for the inside also covers p at the centre, where len is 0 and the
            // division would fail.
            return len <= s.radius ? p : s.center + d * (s.radius / len);
        }
        case ShapeKind::Capsule: {
            Vector3 c;
            const float d2 =
                ClosestPointSegment(p, s.center - s.halfAxis, s.center + s.halfAxis, c);
            if (d2 <= s.radius * s.radius)
                return p;
            return c + (p - c) * (s.radius / std::sqrt(d2));
        }
        case ShapeKind::Box: {
            // Clamping works only along the box's own axes, so p goes into its frame and the
            // result is rotated and moved back.
            const Local l{s.center, glm::conjugate(s.rotation)};
            return s.center + s.rotation * ClampToBox(l.Point(p), s.halfExtents);
        }
    }
    return p;
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
    // Orders the pair as Sphere, Capsule, Box, so the cases below handle each mixed pair once. The
    // comparison is strict, so the swapped call does not swap again.
    if (static_cast<int>(a.kind) > static_cast<int>(b.kind))
        return Overlap(b, a);
    const float rr = a.radius + b.radius;
    switch (a.kind) {
        case ShapeKind::Sphere:
            switch (b.kind) {
                case ShapeKind::Sphere: {
                    const Vector3 d = a.center - b.center;
                    return glm::dot(d, d) <= rr * rr;
                }
                case ShapeKind::Capsule: {
                    Vector3 c;
                    return ClosestPointSegment(a.center, b.center - b.halfAxis,
                                               b.center + b.halfAxis, c) <= rr * rr;
                }
                case ShapeKind::Box: {
                    const Local l{b.center, glm::conjugate(b.rotation)};
                    const Vector3 p = l.Point(a.center);
                    // Zero when the centre is inside the box, so a sphere of radius 0 there still
                    // counts as overlapping.
                    const Vector3 d = p - ClampToBox(p, b.halfExtents);
                    return glm::dot(d, d) <= a.radius * a.radius;
                }
            }
            break;
        case ShapeKind::Capsule:
            if (b.kind == ShapeKind::Capsule) {
                Vector3 c1, c2;
                return ClosestSegmentSegment(a.center - a.halfAxis, a.center + a.halfAxis,
                                             b.center - b.halfAxis, b.center + b.halfAxis, c1,
                                             c2) <= rr * rr;
            } else {
                // The ordering above leaves only a box for b here.
                const Local l{b.center, glm::conjugate(b.rotation)};
                Vector3 s, q;
                return ClosestSegmentAabb(l.Point(a.center - a.halfAxis),
                                          l.Point(a.center + a.halfAxis), b.halfExtents, s,
                                          q) <= a.radius * a.radius;
            }
        case ShapeKind::Box: {
            const Quaternion inv = glm::conjugate(a.rotation);
            return BoxesOverlap(a.halfExtents, inv * (b.center - a.center),
                                glm::mat3_cast(inv * b.rotation), b.halfExtents);
        }
    }
    return false;
}

bool OverlapSphere(const WorldShape& s, const Vector3& center, float radius) {
    return Overlap(s, WorldShape::Sphere(center, radius));
}

std::optional<SweepContact> SweepBox(const SweptBox& box, const Vector3& direction,
                                     float maxDistance, const WorldShape& shape) {
    const Local l{box.center, glm::conjugate(box.rotation)};
    const Vector3 dl = l.inv * direction;
    const Vector3& h = box.halfExtents;
    // Local results are in the frame of the moving box; `t` is how far it went.
    auto toWorld = [&](float t, const Vector3& pLocal, const Vector3& nLocal) {
        SweepContact c;
        c.distance = t;
        // pLocal is relative to the box where it stops, so the distance travelled is added along
        // with the starting centre.
        c.point = box.center + direction * t + box.rotation * pLocal;
        c.normal = glm::normalize(box.rotation * nLocal);
        return c;
    };
    switch (shape.kind) {
        case ShapeKind::Sphere: {
            const Vector3 p = l.Point(shape.center);
            // The sphere's centre travels backwards against the box grown by the radius. For half
            // extents of 1 and a radius of 0.5 at x = 5, moving along +x gives t = 3.5, the point
            // x = 4.5 and the normal -x.
            const float t = RayRoundedBox(p, -dl, h, shape.radius);
            // Written as a negation so that +inf for a miss and NaN both end here.
            if (!(t <= maxDistance))
                return std::nullopt;
            const Vector3 s = p - dl * t;
            const Vector3 q = ClampToBox(s, h);
            return toWorld(t, q, DirectionOr(s, q, -BoxOutward(s, h)));
        }
        case ShapeKind::Capsule: {
            const Vector3 a = l.Point(shape.center - shape.halfAxis);
            const Vector3 b = l.Point(shape.center + shape.halfAxis);
            const auto t = SweepCapsuleParameter(a, b, dl, shape.radius, h, maxDistance);
            if (!t)
                return std::nullopt;
            Vector3 onSeg, onBox;
            // The search yields only a distance, so the closest pair is computed again at that
            // position to get the point and normal.
            ClosestSegmentAabb(a - dl * *t, b - dl * *t, h, onSeg, onBox);
            return toWorld(*t, onBox, DirectionOr(onSeg, onBox, -BoxOutward(onSeg, h)));
        }
        case ShapeKind::Box: {
            // Separating axes: the first time every axis overlaps is the time of contact.
            const Vector3 cb = l.Point(shape.center);
            const glm::mat3 rb = glm::mat3_cast(l.inv * shape.rotation);
            const Vector3& e = shape.halfExtents;
            Vector3 axes[15];
            int count = 0;
            for (int i = 0; i < 3; ++i) {
                Vector3 ai(0.0f);
                ai[i] = 1.0f;
                axes[count++] = ai;
            }
            for (int j = 0; j < 3; ++j)
                axes[count++] = rb[j];
            for (int i = 0; i < 3; ++i) {
                Vector3 ai(0.0f);
                ai[i] = 1.0f;
                for (int j = 0; j < 3; ++j) {
                    const Vector3 c = glm::cross(ai, rb[j]);
                    // Parallel edges have no usable cross product, and normalising it would divide
                    // by nearly zero. Those axes are left out, so count can be below 15.
                    if (glm::dot(c, c) > 1e-10f)
                        axes[count++] = glm::normalize(c);
                }
            }
            float enter = -kInf;
            float exit = kInf;
            Vector3 enterAxis = -dl;
            for (int k = 0; k < count; ++k) {
                const Vector3& ax = axes[k];
                const float ra = h.x * std::abs(ax.x) + h.y * std::abs(ax.y) + h.z * std::abs(ax.z);
                const float rbp = e.x * std::abs(glm::dot(ax, rb[0])) +
                                  e.y * std::abs(glm::dot(ax, rb[1])) +
                                  e.z * std::abs(glm::dot(ax, rb[2]));
                const float s = glm::dot(ax, cb);
                const float w = glm::dot(ax, dl);
                const float rr = ra + rbp;
                // There is no motion along this axis, so a gap on it never closes, while an
                // overlap never ends and sets no limit.
                if (std::abs(w) < 1e-9f) {
                    if (std::abs(s) > rr)
                        return std::nullopt;
                    continue;
                }
                // The boxes overlap on this axis while |s - w * t| <= rr. With s = 5, rr = 2 and w
                // = 1 that is from t = 3 to t = 7.
                float t0 = (s - rr) / w;
                float t1 = (s + rr) / w;
                if (t0 > t1)
                    std::swap(t0, t1);
                // The last axis to start overlapping decides the contact and its normal. On a tie
                // the earlier one stays, which favours face axes over edge pairs.
                if (t0 > enter) {
                    enter = t0;
                    enterAxis = ax;
                }
                exit = std::min(exit, t1);
                if (enter > exit)
                    return std::nullopt;
            }
            // A negative enter means the boxes overlapped on every axis before the move. If exit
            // is negative too, they are already moving apart, and the t > exit test rejects the
            // hit.
            const float t = std::max(enter, 0.0f);
            if (t > maxDistance || t > exit)
                return std::nullopt;
            const Vector3 a = dl * t;  // the moving box's centre at contact
            // An axis has no preferred sign, so it is turned to point from the hit box toward the
            // moving one.
            const Vector3 n = glm::dot(enterAxis, a - cb) >= 0.0f ? enterAxis : -enterAxis;
            // The moving box's corner deepest toward the hit box, pulled onto the hit box.
            Vector3 corner = a;
            for (int i = 0; i < 3; ++i)
                corner[i] -= (n[i] >= 0.0f ? 1.0f : -1.0f) * h[i];
            // The transpose of a rotation is its inverse, so this brings the corner into the hit
            // box's frame for clamping.
            const glm::mat3 rbt = glm::transpose(rb);
            const Vector3 inB = ClampToBox(rbt * (corner - cb), e);
            const Vector3 pInFrame0 = cb + rb * inB;
            // toWorld expects points in the moving frame.
            return toWorld(t, pInFrame0 - a, n);
        }
    }
    return std::nullopt;
}

}  // namespace engine::physics
