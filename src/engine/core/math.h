// Vector, quaternion and matrix types for the whole game, with the conventions it assumes:
// y up, +z forward, +x right; Euler angles in degrees compose as roll (z), pitch (x), then yaw (y).
// Pure value math: never touches the scene.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace Vectors {
inline constexpr Vector3 zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 left{-1.0f, 0.0f, 0.0f};
}  // namespace Vectors

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline Quaternion Identity() {
    return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

// Rotation from Euler angles in degrees: roll about z first, then pitch about x, then yaw about y.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3(x, y, z));
}
// Euler angles in degrees of a rotation, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
// Rotation by `degrees` about `axis` (normalised here).
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation that turns +z toward `forward` with `up` kept as close to up as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vectors::up);
// Spherical interpolation the shortest way round, t clamped to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);

// Interpolation with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}
// Unclamped interpolation.
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Clamp01(float v) {
    return glm::clamp(v, 0.0f, 1.0f);
}
// The vector scaled to length 1, or zero when it is too short to have a direction.
inline Vector3 Normalized(const Vector3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vectors::zero;
}
// Moves `current` toward `target` by at most `maxDelta`.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);

}  // namespace engine
