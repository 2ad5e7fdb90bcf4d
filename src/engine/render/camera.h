// A view of the scene: perspective or orthographic projection, clip planes, a viewport rectangle
// and the conversions between world, viewport and screen points. Looks along its object's +z.
// Works without a window (the screen size comes from Screen); never touches GL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ray.h"

namespace engine {

// Sky: a gradient from the background colour at the horizon to `skyColor` overhead.
enum class CameraClearFlags { SolidColor, Depth, Nothing, Sky };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    // The first enabled camera, in order of enabling, on an object tagged "MainCamera"; null when
    // there is none.
    static Camera* main();
    // Every enabled camera on an active object, in order of enabling.
    static const std::vector<Camera*>& allCameras();

    // ---- Projection ----------------------------------------------------------------------------
    bool orthographic = false;
    // Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    // Half the view's height in world units (orthographic).
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Normalised viewport (x, y, width, height), origin bottom-left.
    Vector4 rect{0.0f, 0.0f, 1.0f, 1.0f};

    // ---- Drawing -------------------------------------------------------------------------------
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Color skyColor{0.25f, 0.45f, 0.85f, 1.0f};
    // Cameras draw in increasing depth.
    float depth = 0.0f;
    // Layers this camera draws.
    uint32_t cullingMask = 0xFFFFFFFFu;

    // Viewport in pixels (x, y, width, height), origin bottom-left.
    Vector4 pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the viewport, unless set by SetAspect.
    float aspect() const;
    void SetAspect(float aspect) { _aspectOverride = aspect; }
    void ResetAspect() { _aspectOverride = 0.0f; }

    // World to view space, GL style (the camera looks down -z there).
    Matrix4x4 worldToCameraMatrix() const;
    // View to clip space, depth -1..1.
    Matrix4x4 projectionMatrix() const;

    // ---- Conversions ---------------------------------------------------------------------------
    // x, y in pixels from the screen's bottom-left; z the distance in front of the camera along
    // its forward axis (negative behind it, where x and y come out mirrored).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // x, y from 0 to 1 across the viewport; z as above.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // The world point at viewport (x, y) and distance z in front of the camera.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the screen point (z ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float _aspectOverride = 0.0f;
};

}  // namespace engine
