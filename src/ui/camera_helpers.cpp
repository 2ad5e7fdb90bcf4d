/*
 * Four independent components that adjust transforms or the camera. Two work every frame from the
 * current pose, one follows a parent found at start, and one makes a single adjustment at start.
 */
#include "ui/camera_helpers.h"

#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"

namespace ui {

void LookAtCamera::Awake() {
    if (!mainCamera) {
        if (engine::Camera* main = engine::Camera::main())
            mainCamera = &main->transform();
    }
    if (!myTransform)
        myTransform = &transform();
}

void LookAtCamera::LateUpdate() {
    if (!mainCamera || !myTransform)
        return;
    const engine::Vector3 away = myTransform->position() - mainCamera->position();
    // On the camera itself there is no direction to face.
    if (glm::dot(away, away) < 1e-12f)
        return;
    myTransform->SetRotation(engine::LookRotation(away, engine::Vectors::up));
}

void Rotate::Update() {
    if (glm::dot(eulerAngles, eulerAngles) < 1e-12f)
        return;
    const engine::Quaternion turn =
        engine::AngleAxis(speed * engine::Time::deltaTime(), eulerAngles);
    engine::Transform& self = transform();
    // Multiplying on the right turns about the object's own axis; normalising stops rounding
    // errors from building up over many frames.
    self.SetLocalRotation(glm::normalize(self.localRotation() * turn));
}

void CompensateRotation::Start() {
    t = transform().parent();
}

void CompensateRotation::Update() {
    if (!t)
        return;
    // Sets x and y to zero as well, so any other local tilt is lost each frame. A parent at 30
    // degrees gives -30 here.
    transform().SetLocalEulerAngles(engine::Vector3(0.0f, 0.0f, -t->localEulerAngles().z));
}

void IPhoneXScript::Start() {
    if (!mainCamera)
        mainCamera = engine::Camera::main();
    if (!mainCamera)
        return;
    if (!(mainCamera->aspect() < 0.5f))
        return;
    // Multiplies the current size, so running it twice would compound: 5 becomes 6.07.
    mainCamera->orthographicSize *= kOrthographicSizeFactor;
    for (engine::RectTransform* r : canvasContent)
        if (r)
            r->SetLocalScale(engine::Vector3(canvasScale));
}

}  // namespace ui
