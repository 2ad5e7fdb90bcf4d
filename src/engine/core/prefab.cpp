/*
 * Makes copies of a template in the active scene, by running its build function or by taking back
 * a parked copy. Instantiate with only a parent always builds; with a placement it tries the pool
 * first, keyed by the re-arm function's address. Builds run between BeginBuild and EndBuild, which
 * hold back Awake until the outermost build closes.
 */
#include "engine/core/prefab.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

GameObject& Prefab::BuildCopy(Scene& scene, Transform* parent) const {
    GameObject& root = scene.CreateGameObject(_name, parent);
    if (_build)
        _build(root);
    if (_rearm)
        scene.MarkRecyclable(root, _rearm);
    return root;
}

GameObject& Prefab::Instantiate(Transform* parent) const {
    Scene& scene = Engine::Current().activeScene();
    const bool measure = _use && _use->builds() < kBuildsMeasured;
    if (measure)
        _use->Begin();
    // The measurement encloses the whole build, so what Awake takes when EndBuild runs it counts
    // too.
    scene.BeginBuild();
    GameObject& root = BuildCopy(scene, parent);
    scene.EndBuild();
    if (measure)
        _use->End();
    return root;
}

void Prefab::ReserveBuilds(size_t count) const {
    if (_use)
        _use->Reserve(count);
}

GameObject& Prefab::Instantiate(const Vector3& position, const Quaternion& rotation,
                                Transform* parent) const {
    Scene& scene = Engine::Current().activeScene();
    if (_rearm) {
        bool asleep = false;
        // Null when no copy is parked or a build is already open; a new copy is then built below.
        if (GameObject* root = scene.TakeParked(_rearm.get(), parent, &asleep)) {
            // Placed before anything is enabled, as a build places its root before closing.
            root->transform().SetPositionAndRotation(position, rotation);
            // A stocked copy wakes here, Awake and all, as a new one does: nothing to undo.
            root->SetActive(true);
            if (!asleep)
                (*_rearm)(*root);
            return *root;
        }
    }
    scene.BeginBuild();
    GameObject& root = BuildCopy(scene, parent);
    // The template's own root placement is replaced by the requested one.
    root.transform().SetPositionAndRotation(position, rotation);
    scene.EndBuild();
    return root;
}

size_t Prefab::Stock(size_t count) const {
    if (!_rearm || !_build)
        return 0;
    Scene& scene = Engine::Current().activeScene();
    size_t built = 0;
    // With 3 parked and a count of 10 this builds 7; with 12 parked, none.
    for (size_t parked = scene.parkedCount(_rearm.get()); parked < count; ++parked, ++built)
        scene.StockCopy(_rearm, _name, _build);
    return built;
}

// Does nothing until a first copy has been built or stocked, since the scene has no pool for the
// key before that.
void Prefab::ReserveStock(size_t count) const {
    if (_rearm)
        Engine::Current().activeScene().ReserveStock(_rearm.get(), count);
}

size_t Prefab::parkedCount() const {
    return _rearm ? Engine::Current().activeScene().parkedCount(_rearm.get()) : 0;
}

}  // namespace engine
