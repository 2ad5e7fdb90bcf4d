/*
 * Builds, takes apart and blends rotations held as quaternions, and steps a point toward a target.
 * Angles go in and come out in degrees; radians are used only inside.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quaternion Euler(const Vector3& degrees) {
    const Vector3 r = degrees * kDeg2Rad;
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    // The rightmost factor turns a vector first; EulerAngles relies on this order.
    return qy * qx * qz;
}

static float Wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    // Adding 360 to a tiny negative such as -1e-6 rounds to 360 itself, which must become 0.
    if (d >= 360.0f)
        d -= 360.0f;
    return d;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; element (row 1, col 2) = -sin(x).
    const float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // At pitch 90 only yaw minus roll can be recovered (at -90, their sum): (90, 30, 10) comes
        // back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = Normalized(axis);
    if (n == Vectors::zero)
        return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Normalized(forward);
    if (f == Vectors::zero)
        return Identity();
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along `up`: any right vector perpendicular to f will do.
        r = glm::cross(std::abs(f.x) < 0.9f ? Vectors::right : Vectors::forward, f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    Quaternion bb = b;
    // q and -q are the same rotation; the flip makes the blend take the shorter arc.
    if (glm::dot(a, b) < 0.0f)
        bb = -b;
    return glm::normalize(glm::slerp(a, bb, t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // abs treats q and -q as equal, and min keeps rounding above 1 from making acos return NaN.
    // The dot is the cosine of half the angle: 0.7071 gives 45, doubled to 90.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float len = glm::length(d);
    // Returning target itself lands exactly, without overshoot, and avoids dividing by a zero
    // length.
    if (len <= maxDelta || len == 0.0f)
        return target;
    return current + d / len * maxDelta;
}

}  // namespace engine
