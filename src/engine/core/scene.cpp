#include "engine/core/scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/time/time.h"

namespace engine {

namespace {
constexpr int kFixedList = 0, kUpdateList = 1, kLateList = 2;
constexpr unsigned kListBits[3] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate};
}  // namespace

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : _engine(&engine), _name(std::move(name)), _buildIndex(buildIndex) {}

Scene::~Scene() {
    // Tear down root by root so that OnDestroy still sees a consistent scene.
    for (GameObject* root : GetRootGameObjects()) DestroyObjectNow(*root);
    _objects.clear();
}

GameObject& Scene::CreateGameObject(std::string_view name, Transform* parent) {
    _objects.push_back(std::make_unique<GameObject>(*this, name));
    GameObject& go = *_objects.back();
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

GameObject* Scene::Find(std::string_view name) const {
    // A path ("Canvas/Panel") is resolved from a root object.
    const size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view head = name.substr(0, slash);
        for (GameObject* root : GetRootGameObjects()) {
            if (root->name() != head || !root->activeInHierarchy()) continue;
            Transform* t = root->transform().Find(name.substr(slash + 1));
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    for (const auto& go : _objects)
        if (go->IsAlive() && go->activeInHierarchy() && go->name() == name) return go.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& go : _objects)
        if (go->IsAlive() && go->activeInHierarchy() && go->CompareTag(tag)) return go.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : _objects)
        if (go->IsAlive() && go->activeInHierarchy() && go->CompareTag(tag)) out.push_back(go.get());
    return out;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : _objects)
        if (go->IsAlive() && !go->transform().parent()) out.push_back(go.get());
    return out;
}

// ---- Registration and waking --------------------------------------------------------------

void Scene::RegisterComponent(Component& c) {
    std::vector<Component*>* lists[3] = {&_fixedUpdaters, &_updaters, &_lateUpdaters};
    for (int i = 0; i < 3; ++i) {
        if (!(c._hookMask & kListBits[i])) continue;
        c._listIndex[i] = static_cast<int>(lists[i]->size());
        lists[i]->push_back(&c);
    }
}

void Scene::UnregisterComponent(Component& c) {
    std::vector<Component*>* lists[3] = {&_fixedUpdaters, &_updaters, &_lateUpdaters};
    for (int i = 0; i < 3; ++i) {
        if (c._listIndex[i] < 0) continue;
        (*lists[i])[static_cast<size_t>(c._listIndex[i])] = nullptr;
        c._listIndex[i] = -1;
        _listsDirty = true;
    }
    if (c._startQueued) std::replace(_startQueue.begin(), _startQueue.end(), &c, (Component*)nullptr);
}

void Scene::WakeComponent(Component& c) {
    if (c._awoken || !c.IsAlive()) return;
    if (_buildDepth > 0) {
        _pendingAwake.push_back(&c);
        return;
    }
    c._awoken = true;
    c.Awake();
    // Awake may have deactivated or destroyed the object.
    c.RefreshEnabledState();
}

void Scene::EndBuild() {
    assert(_buildDepth > 0);
    if (--_buildDepth > 0) return;
    // Index loop: an Awake may build another template, which appends here.
    for (size_t i = 0; i < _pendingAwake.size(); ++i) {
        Component* c = _pendingAwake[i];
        if (c->IsAlive() && c->gameObject().activeInHierarchy()) WakeComponent(*c);
    }
    _pendingAwake.clear();
}

// ---- Phases -----------------------------------------------------------------------------------

void Scene::RunStarts() {
    // Starts may create objects whose components must start in this same frame.
    while (!_startQueue.empty()) {
        std::vector<Component*> batch;
        batch.swap(_startQueue);
        for (Component* c : batch) {
            if (!c) continue;
            c->_startQueued = false;
            if (!c->IsAlive() || c->_started || !c->_enabledState) continue;
            c->_started = true;
            c->Start();
        }
    }
    CompactLists();
}

void Scene::RunHook(std::vector<Component*>& list, void (Component::*hook)()) {
    ++_walkDepth;
    // Components added during the walk are appended and skipped: they have not started.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->_enabledState && c->_started) (c->*hook)();
    }
    --_walkDepth;
    CompactLists();
}

void Scene::RunFixedUpdate() { RunHook(_fixedUpdaters, &Component::FixedUpdate); }
void Scene::RunUpdate() { RunHook(_updaters, &Component::Update); }
void Scene::RunLateUpdate() { RunHook(_lateUpdaters, &Component::LateUpdate); }

void Scene::CompactLists() {
    if (!_listsDirty || _walkDepth > 0) return;
    std::vector<Component*>* lists[3] = {&_fixedUpdaters, &_updaters, &_lateUpdaters};
    for (int i = 0; i < 3; ++i) {
        auto& l = *lists[i];
        size_t w = 0;
        for (size_t r = 0; r < l.size(); ++r) {
            if (!l[r]) continue;
            l[r]->_listIndex[i] = static_cast<int>(w);
            l[w++] = l[r];
        }
        l.resize(w);
    }
    _listsDirty = false;
}

// ---- Destruction --------------------------------------------------------------------------

void Scene::Destroy(GameObject& go, float delay) {
    if (!go.IsAlive()) return;
    go._destroyRequested = true;
    _destroyQueue.push_back({Ref<Object>(&go), Time::timeAsDouble() + std::max(delay, 0.0f), true});
}

void Scene::Destroy(Component& c, float delay) {
    if (!c.IsAlive()) return;
    c._destroyRequested = true;
    _destroyQueue.push_back({Ref<Object>(&c), Time::timeAsDouble() + std::max(delay, 0.0f), false});
}

void Scene::DestroyImmediate(GameObject& go) {
    if (go.IsAlive()) DestroyObjectNow(go);
}

void Scene::DestroyImmediate(Component& c) {
    if (c.IsAlive()) DestroyComponentNow(c);
}

void Scene::ApplyDestroys() {
    const double now = Time::timeAsDouble();
    // A destroy may queue more destroys (OnDestroy of a parent destroying others): index loop.
    std::vector<PendingDestroy> later;
    for (size_t i = 0; i < _destroyQueue.size(); ++i) {
        PendingDestroy d = _destroyQueue[i];
        Object* target = d.target.get();
        if (!target) continue;
        if (d.dueTime > now + 1e-6) {
            later.push_back(d);
            continue;
        }
        if (d.isGameObject) {
            DestroyObjectNow(*static_cast<GameObject*>(target));
        } else {
            DestroyComponentNow(*static_cast<Component*>(target));
        }
    }
    _destroyQueue = std::move(later);

    // Free what was destroyed; nothing on the stack refers to it at the end of the frame.
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& go) { return !go->IsAlive(); });
    for (const auto& go : _objects)
        std::erase_if(go->_components, [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
    CompactLists();
}

void Scene::DestroyComponentNow(Component& c) {
    if (!c.IsAlive()) return;
    Scheduler& s = _engine->scheduler();
    s.StopAll(c);
    s.CancelInvoke(c, "");
    if (c._enabledState) {
        c._enabledState = false;
        c.OnDisable();
    }
    if (c._awoken) c.OnDestroy();
    UnregisterComponent(c);
    c.MarkDestroyed();
}

void Scene::DestroyObjectNow(GameObject& go) {
    if (!go.IsAlive()) return;
    // Children go first so that a parent's OnDestroy sees them already gone.
    const std::vector<Transform*> children = go.transform().children();
    for (Transform* child : children) DestroyObjectNow(child->gameObject());

    _engine->scheduler().StopAllOnObject(&go);
    for (size_t i = 0; i < go._components.size(); ++i) DestroyComponentNow(*go._components[i]);
    go._activeInHierarchy = false;
    go.transform().SetParent(nullptr, true);
    go.MarkDestroyed();
}

void Scene::BroadcastApplicationPause(bool paused) {
    for (size_t i = 0; i < _objects.size(); ++i) {
        GameObject& go = *_objects[i];
        if (!go.IsAlive() || !go.activeInHierarchy()) continue;
        for (size_t j = 0; j < go._components.size(); ++j)
            if (go._components[j]->_awoken && go._components[j]->IsAlive())
                go._components[j]->OnApplicationPause(paused);
    }
}

void Scene::BroadcastApplicationQuit() {
    for (size_t i = 0; i < _objects.size(); ++i) {
        GameObject& go = *_objects[i];
        if (!go.IsAlive() || !go.activeInHierarchy()) continue;
        for (size_t j = 0; j < go._components.size(); ++j)
            if (go._components[j]->_awoken && go._components[j]->IsAlive())
                go._components[j]->OnApplicationQuit();
    }
}

// ---- Moving objects between scenes ----------------------------------------------------------

std::unique_ptr<GameObject> Scene::Release(GameObject& go) {
    auto it = std::find_if(_objects.begin(), _objects.end(),
                           [&](const std::unique_ptr<GameObject>& p) { return p.get() == &go; });
    if (it == _objects.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    _objects.erase(it);
    // Its components leave this scene's hook lists.
    for (const auto& c : out->_components) UnregisterComponent(*c);
    CompactLists();
    return out;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    GameObject& ref = *go;
    ref._scene = this;
    _objects.push_back(std::move(go));
    for (const auto& c : ref._components) {
        RegisterComponent(*c);
        // A started component keeps running; one not yet started starts here.
        if (c->_enabledState && !c->_started && !c->_startQueued) {
            c->_startQueued = true;
            _startQueue.push_back(c.get());
        }
    }
}

// ---- Free helpers -------------------------------------------------------------------------

void Destroy(GameObject* go, float delay) {
    if (go) go->scene().Destroy(*go, delay);
}
void Destroy(Component* c, float delay) {
    if (c) c->gameObject().scene().Destroy(*c, delay);
}
void DestroyImmediate(GameObject* go) {
    if (go) go->scene().DestroyImmediate(*go);
}
void DestroyImmediate(Component* c) {
    if (c) c->gameObject().scene().DestroyImmediate(*c);
}

}  // namespace engine
