// Small view helpers beside the camera rig: in-world labels facing away from the camera, constant
// spinning, cancelling a parent's roll, and the tall-screen adjustment of the camera and the
// interface. Each touches only its own object, or the camera and rectangles it is given.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace ui {

// Turns an object so that its forward axis points away from the camera (labels read the right way).
class LookAtCamera : public engine::Component {
public:
    // Defaults to the scene's main camera.
    engine::Transform* mainCamera = nullptr;
    // Defaults to this component's own transform.
    engine::Transform* myTransform = nullptr;

    void Awake() override;
    void LateUpdate() override;
};

// Spins the object about an axis of its own space at a constant rate.
class Rotate : public engine::Component {
public:
    // Degrees per second.
    float speed = 0.0f;
    // The axis to spin about, in the object's own space.
    engine::Vector3 eulerAngles{0.0f};

    void Update() override;
};

// Cancels the roll of the parent, so the object stays upright while its parent turns.
class CompensateRotation : public engine::Component {
public:
    void Start() override;
    void Update() override;

private:
    engine::Transform* t = nullptr;
};

// On screens narrower than 1:2 shows more of the scene and shrinks parts of the interface.
class IPhoneXScript : public engine::Component {
public:
    static constexpr float kOrthographicSizeFactor = 1.214f;

    float canvasScale = 0.9f;
    std::vector<engine::RectTransform*> canvasContent;
    // Defaults to the scene's main camera.
    engine::Camera* mainCamera = nullptr;

    void Start() override;
};

}  // namespace ui
