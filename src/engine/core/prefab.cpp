#include "engine/core/prefab.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

GameObject& Prefab::Instantiate(Transform* parent) const {
    Scene& scene = Engine::Current().activeScene();
    scene.BeginBuild();
    GameObject& root = scene.CreateGameObject(_name, parent);
    if (_build)
        _build(root);
    scene.EndBuild();
    return root;
}

GameObject& Prefab::Instantiate(const Vector3& position, const Quaternion& rotation,
                                Transform* parent) const {
    Scene& scene = Engine::Current().activeScene();
    scene.BeginBuild();
    GameObject& root = scene.CreateGameObject(_name, parent);
    if (_build)
        _build(root);
    // The template's own root placement is replaced by the requested one.
    root.transform().SetPositionAndRotation(position, rotation);
    scene.EndBuild();
    return root;
}

}  // namespace engine
