/*
 * Carries activation down the object tree: an object is active in the hierarchy when its own flag
 * is set, it is alive and its parent, if it has one, is active. A change wakes or refreshes the
 * object's components, then repeats the test on its children, and the walk stops at objects whose
 * result stays the same.
 */
#include "engine/core/game_object.h"

#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string_view name)
    : _scene(&scene), _name(name), _transform(std::make_unique<Transform>(*this)) {
    _activeInHierarchy = true;
}

GameObject::~GameObject() = default;

void* GameObject::operator new(size_t size) {
    return PoolOf<GameObject, 16>().Allocate(size);
}
void GameObject::operator delete(void* p, size_t size) noexcept {
    PoolOf<GameObject, 16>().Release(p, size);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= 32) {
        Log::Error("layer {} of '{}' is outside 0..31; kept {}", layer, _name, _layer);
        return;
    }
    if (_layer == layer)
        return;
    _layer = layer;
    for (const auto& c : _components)
        if (!c->IsDestroyedNow())
            c->OnLayerChanged();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    _activeSelf = active;
    RefreshActivation();
}

void GameObject::RefreshActivation() {
    const Transform* p = _transform->parent();
    const bool now = _activeSelf && IsAlive() && (!p || p->gameObject()._activeInHierarchy);
    if (now == _activeInHierarchy)
        return;
    // Stored before the hooks and children run, since isActiveAndEnabled and the children's own
    // test both read it.
    _activeInHierarchy = now;
    if (!now)
        _scene->engine().scheduler().StopAllOnObject(this);
    // Index loop: a hook may add components to this object.
    for (size_t i = 0; i < _components.size(); ++i) {
        // Refers to the component, not its slot in the vector, so it stays valid when a hook adds
        // one and the vector grows.
        Component& c = *_components[i];
        if (!c.IsAlive())
            continue;
        if (now && !c._awoken) {
            _scene->WakeComponent(c);
        } else {
            c.RefreshEnabledState();
        }
    }
    // Copy: a hook may reparent children. The copies share one kept stack: each call lists its
    // children on top and takes them off again, and deeper calls only add above its part.
    static std::vector<Transform*> copies;  // main thread only, like the scene
    const Transform::ChildList& children = _transform->children();
    const size_t base = copies.size();
    copies.insert(copies.end(), children.begin(), children.end());
    const size_t end = copies.size();
    // With two children at the top, base is 0 and end is 2; a first child with three of its own
    // lists them at 2 to 4 and cuts back to 2. Indexing is needed because that growth may move the
    // storage.
    for (size_t i = base; i < end; ++i)
        copies[i]->gameObject().RefreshActivation();
    copies.resize(base);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, unsigned hookMask) {
    Component& ref = *c;
    ref._gameObject = this;
    ref._hookMask = hookMask;
    if (hookMask & kHookTriggerEnter)
        _hearsTriggers = true;
    // Stored before waking, so the component's first hooks already find it in the object's list.
    _components.push_back(std::move(c));
    if (_activeInHierarchy)
        _scene->WakeComponent(ref);
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> fresh) {
    // The old transform must still exist here, as the next line destroys it.
    fresh->TakePlaceOf(*_transform);
    _transform = std::move(fresh);
}

}  // namespace engine
