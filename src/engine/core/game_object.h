// A named, tagged object in a scene: a Transform and an ordered list of components. Owned by its
// Scene; created through Scene::CreateGameObject or Instantiate, removed through Destroy.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/cached_cast.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/slab_pool.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    // Its components in the order they were added. The list's memory comes from a pool, as the
    // objects' own does: once a dead character's hair has been freed, new segments take none of
    // the heap.
    using ComponentList = std::vector<std::unique_ptr<Component>,
                                      SlabAllocator<std::unique_ptr<Component>, GameObject>>;

    GameObject(Scene& scene, std::string_view name);
    ~GameObject() override;

    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;

    Scene& scene() const { return *_scene; }
    const std::string& name() const { return _name; }
    void SetName(std::string_view name) { _name = name; }
    Transform& transform() const { return *_transform; }
    // Replaces the plain transform with a derived kind (the interface's RectTransform), keeping
    // its place in the hierarchy and its local values. Returns the existing one if already of T.
    template <class T>
    T& UseTransform() {
        static_assert(std::is_base_of_v<Transform, T>);
        if (auto* t = dynamic_cast<T*>(_transform.get()))
            return *t;
        auto fresh = std::make_unique<T>(*this);
        T& ref = *fresh;
        ReplaceTransform(std::move(fresh));
        return ref;
    }

    const std::string& tag() const { return _tag; }
    void SetTag(std::string_view tag) { _tag = tag; }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    int layer() const { return _layer; }
    void SetLayer(int layer);

    // Activation: an object is active in the hierarchy when it and all its ancestors are active.
    void SetActive(bool active);
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }

    // Adds a component. On an object active in the hierarchy, Awake and OnEnable run before this
    // returns (or when the Instantiate that builds it completes); otherwise at first activation.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c), HookMaskOf<T>());
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = CachedCast<T>(c.get()); t && !c->IsDestroyedNow())
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = CachedCast<T>(c.get()); t && !c->IsDestroyedNow())
                out.push_back(t);
        return out;
    }
    // Searches this object, then its descendants depth first; inactive objects are skipped
    // unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (Transform* child : _transform->children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The same, appended to `out` (a kept vector takes no fresh memory).
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        CollectInChildren<T>(out, includeInactive);
    }
    // Searches this object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = _transform.get(); t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>())
                return c;
        return nullptr;
    }

    const ComponentList& components() const { return _components; }
    // False while no component with an OnTriggerEnter of its own was ever added: contacts need
    // not walk its components (a hair segment's, thousands of times at a match's start).
    bool hearsTriggers() const { return _hearsTriggers; }

private:
    friend class Scene;
    friend class Component;
    friend class SceneManager;
    friend class Transform;

    // Place in the scene's object list, beside the liveness word that a walk of the list reads.
    uint32_t _sceneIndex = 0;
    Scene* _scene;
    std::string _name;
    std::unique_ptr<Transform> _transform;
    ComponentList _components;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _survivesLoad = false;
    bool _shedPending = false;  // shed: OnDisable and OnDestroy of its components still to come
    bool _hearsTriggers = false;
    // Set on a copy of a recycling template (see Prefab): Destroy parks it in the scene's pool of
    // that key instead of freeing it.
    const void* _recycleKey = nullptr;

    void AttachComponent(std::unique_ptr<Component> c, unsigned hookMask);
    void ReplaceTransform(std::unique_ptr<Transform> fresh);
    // Recomputes activeInHierarchy for this subtree, running OnEnable/OnDisable as it changes.
    void RefreshActivation();

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy)
            return;
        for (const auto& c : _components)
            if (auto* t = CachedCast<T>(c.get()); t && !c->IsDestroyedNow())
                out.push_back(t);
        for (Transform* child : _transform->children())
            child->gameObject().CollectInChildren<T>(out, includeInactive);
    }
};

inline Transform& Component::transform() const {
    return _gameObject->transform();
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

}  // namespace engine
