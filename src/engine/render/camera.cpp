/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * On the way out a point goes through worldToCameraMatrix, projectionMatrix and then pixelRect. On
 * the way back ViewportToWorldPoint rebuilds the view-space point from the lens settings and
 * inverts only the view matrix. The matrices are computed on each call from the transform and the
 * public fields, so a changed field takes effect at once.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/input/screen.h"

namespace engine {

namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Does nothing for a camera that is not listed, so the destructor may follow OnDisable. The others
// keep their order, on which main() depends.
void Unregister(Camera* c) {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), c), all.end());
}

}  // namespace

Camera::Camera() = default;
Camera::~Camera() {
    Unregister(this);
}

void Camera::OnEnable() {
    auto& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end())
        all.push_back(this);
}

void Camera::OnDisable() {
    Unregister(this);
}

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->gameObject().CompareTag("MainCamera"))
            return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return Registry();
}

Vector4 Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // Edges are clamped, not the size, so a rect hanging off the screen is cut: x -0.25 with width
    // 0.5 gives edges 0 and 0.25.
    const float x1 = std::clamp(rect.x + rect.z, 0.0f, 1.0f);
    const float y1 = std::clamp(rect.y + rect.w, 0.0f, 1.0f);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().z));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().w));
}

float Camera::aspect() const {
    if (_aspectOverride > 0.0f)
        return _aspectOverride;
    const Vector4 r = pixelRect();
    return r.w > 0.0f ? r.z / r.w : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Only position and rotation are used, so the object's scale does not stretch the view.
    const Transform& t = transform();
    const Matrix4x4 placement =
        glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Our cameras look along +z; GL's view space looks along -z.
    return glm::scale(Matrix4x4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(placement);
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    // Equal clip planes would make the projection divide by zero, so far is lifted just above
    // near.
    const float n = nearClipPlane, f = std::max(farClipPlane, nearClipPlane + 1e-4f);
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                          orthographicSize, n, f);
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), a, n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 eye = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * eye;
    // w is 0 for a point in the camera's own plane: the division gives infinities, as callers
    // testing for them expect.
    const float x = clip.x / clip.w, y = clip.y / clip.w;
    return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, -eye.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Vector4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Vector4 r = pixelRect();
    // A viewport with no width or height maps to 0 instead of dividing by zero.
    return {r.z > 0.0f ? (s.x - r.x) / r.z : 0.0f, r.w > 0.0f ? (s.y - r.y) / r.w : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f, d = v.z;
    Vector3 eye;
    if (orthographic) {
        eye = {nx * orthographicSize * aspect(), ny * orthographicSize, -d};
    } else {
        // Half the view's height at distance 1. At 60 degrees it is about 0.577, so at distance 10
        // the top edge lies 5.77 above the axis. The clamp must match the one in projectionMatrix,
        // or the round trip would drift.
        const float t = std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)) * 0.5f);
        eye = {nx * d * t * aspect(), ny * d * t, -d};
    }
    return Vector3(glm::inverse(worldToCameraMatrix()) * Vector4(eye, 1.0f));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    const Vector3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic)
        return Ray(origin, transform().forward());
    // Perspective rays fan out, so the direction comes from a second point one unit deeper at the
    // same viewport position.
    const Vector3 farther = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1.0f});
    return Ray(origin, farther - origin);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

}  // namespace engine
