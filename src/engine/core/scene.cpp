#include "engine/core/scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/time/time.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : _engine(&engine), _name(std::move(name)), _buildIndex(buildIndex) {
    _shedParents.reserve(kShedParents);
}

Scene::~Scene() {
    // Shed objects still owe their OnDisable and OnDestroy.
    FinishSheds(_objects, 0);
    FinishSheds(_graveyard, 0);
    // Nothing starts or updates again, so the lists go first: taking each of a hundred thousand
    // components out of them one by one would be quadratic.
    for (auto* list : {&_fixedUpdaters, &_updaters, &_lateUpdaters, &_startQueue}) {
        for (Component* c : *list) {
            if (!c)
                continue;
            c->_updateIndex = Component::kNotListed;
            c->_inFixedList = 0;
            c->_inLateList = 0;
            c->_startQueued = 0;
        }
        list->clear();
    }
    // Tear down root by root so that OnDestroy still sees a consistent scene.
    for (GameObject* root : GetRootGameObjects())
        DestroyObjectNow(*root);
    // Parked copies end with the scene too, OnDestroy and all.
    for (Pool& pool : _pools)
        for (const auto& go : pool.objects)
            if (go->IsAlive() && !go->transform().parent())
                DestroyObjectNow(*go);
    _lostComponents.clear();
    _objects.clear();
    _graveyard.clear();
    _pools.clear();
}

GameObject& Scene::CreateGameObject(std::string_view name, Transform* parent) {
    _objects.push_back(std::make_unique<GameObject>(*this, name));
    GameObject& go = *_objects.back();
    go._sceneIndex = static_cast<uint32_t>(_objects.size() - 1);
    if (parent)
        go.transform().SetParent(parent, false);
    return go;
}

GameObject* Scene::Find(std::string_view name) const {
    // A path ("Canvas/Panel") is resolved from a root object.
    const size_t slash = name.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view head = name.substr(0, slash);
        for (GameObject* root : GetRootGameObjects()) {
            if (root->name() != head || !root->activeInHierarchy())
                continue;
            Transform* t = root->transform().Find(name.substr(slash + 1));
            if (t && t->gameObject().activeInHierarchy())
                return &t->gameObject();
        }
        return nullptr;
    }
    for (const auto& go : _objects)
        if (go && go->IsAlive() && go->activeInHierarchy() && go->name() == name)
            return go.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& go : _objects)
        if (go && go->IsAlive() && go->activeInHierarchy() && go->CompareTag(tag))
            return go.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : _objects)
        if (go && go->IsAlive() && go->activeInHierarchy() && go->CompareTag(tag))
            out.push_back(go.get());
    return out;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : _objects)
        if (go && go->IsAlive() && !go->transform().parent())
            out.push_back(go.get());
    return out;
}

// ---- Registration and waking --------------------------------------------------------------

void Scene::AddToHookLists(Component& c) {
    if ((c._hookMask & kHookUpdate) && c._updateIndex == Component::kNotListed) {
        c._updateIndex = static_cast<uint32_t>(_updaters.size());
        _updaters.push_back(&c);
    }
    if ((c._hookMask & kHookFixedUpdate) && !c._inFixedList) {
        c._inFixedList = 1;
        _fixedUpdaters.push_back(&c);
    }
    if ((c._hookMask & kHookLateUpdate) && !c._inLateList) {
        c._inLateList = 1;
        _lateUpdaters.push_back(&c);
    }
}

void Scene::UnregisterComponent(Component& c) {
    RemoveFromHookLists(c);
    if (c._startQueued)
        std::replace(_startQueue.begin(), _startQueue.end(), &c, (Component*)nullptr);
}

void Scene::RemoveFromHookLists(Component& c) {
    if (c._updateIndex != Component::kNotListed) {
        _updaters[c._updateIndex] = nullptr;
        c._updateIndex = Component::kNotListed;
        _listsDirty = true;
    }
    if (c._inFixedList) {
        std::replace(_fixedUpdaters.begin(), _fixedUpdaters.end(), &c, (Component*)nullptr);
        c._inFixedList = 0;
        _listsDirty = true;
    }
    if (c._inLateList) {
        std::replace(_lateUpdaters.begin(), _lateUpdaters.end(), &c, (Component*)nullptr);
        c._inLateList = 0;
        _listsDirty = true;
    }
}

void Scene::WakeComponent(Component& c) {
    if (c._awoken || !c.IsAlive())
        return;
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
    if (--_buildDepth > 0)
        return;
    // Index loop: an Awake may build another template, which appends here.
    for (size_t i = 0; i < _pendingAwake.size(); ++i) {
        Component* c = _pendingAwake[i];
        if (c->IsAlive() && c->gameObject().activeInHierarchy())
            WakeComponent(*c);
    }
    _pendingAwake.clear();
}

// ---- Phases -----------------------------------------------------------------------------------

void Scene::RunStarts() {
    // Starts may create objects whose components must start in this same frame.
    while (!_startQueue.empty()) {
        // The queue and the batch trade places, so that both keep their memory.
        _startBatch.swap(_startQueue);
        for (Component* c : _startBatch) {
            if (!c)
                continue;
            c->_startQueued = false;
            if (!c->IsAlive() || c->_started || !c->_enabledState)
                continue;
            c->_started = true;
            c->Start();
            if (c->IsAlive() && c->_enabledState)
                AddToHookLists(*c);
        }
        _startBatch.clear();
    }
    CompactLists();
}

template <class Call>
void Scene::RunHook(std::vector<Component*>& list, Call call) {
    ++_walkDepth;
    // Components added during the walk are appended and skipped: they have not started.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c)
            call(c);
    }
    --_walkDepth;
    CompactLists();
}

void Scene::RunFixedUpdate() {
    RunHook(_fixedUpdaters, [](Component* c) { c->FixedUpdate(); });
}
void Scene::RunUpdate() {
    RunHook(_updaters, [](Component* c) { c->Update(); });
}
void Scene::RunLateUpdate() {
    RunHook(_lateUpdaters, [](Component* c) { c->LateUpdate(); });
}

void Scene::CompactLists() {
    if (!_listsDirty || _walkDepth > 0)
        return;
    std::erase(_fixedUpdaters, nullptr);
    std::erase(_lateUpdaters, nullptr);
    size_t w = 0;
    for (size_t r = 0; r < _updaters.size(); ++r) {
        if (!_updaters[r])
            continue;
        _updaters[r]->_updateIndex = static_cast<uint32_t>(w);
        _updaters[w++] = _updaters[r];
    }
    _updaters.resize(w);
    _listsDirty = false;
}

// ---- Destruction --------------------------------------------------------------------------

void Scene::Destroy(GameObject& go, float delay) {
    if (!go.IsAlive())
        return;
    go.MarkDestroyRequested();
    _destroyQueue.push_back({Ref<Object>(&go), Time::timeAsDouble() + std::max(delay, 0.0f), true});
}

void Scene::ShedAtFrameEnd(GameObject& go) {
    if (!go.IsAlive())
        return;
    go.MarkDestroyRequested();
    _destroyQueue.push_back({Ref<Object>(&go), Time::timeAsDouble(), true, true});
}

void Scene::Destroy(Component& c, float delay) {
    if (!c.IsAlive())
        return;
    c.MarkDestroyRequested();
    _destroyQueue.push_back({Ref<Object>(&c), Time::timeAsDouble() + std::max(delay, 0.0f), false});
}

void Scene::DestroyImmediate(GameObject& go) {
    if (go.IsAlive())
        DestroyObjectNow(go);
}

void Scene::DestroyImmediate(Component& c) {
    if (c.IsAlive())
        DestroyComponentNow(c);
}

namespace {
// About a millisecond of freeing.
constexpr size_t kFreedPerFrame = 1024;

// Asks for the `bytes` from `p` on, a cache line at a time, without waiting for them.
void ReadAhead(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(c + at);
}

}  // namespace

// A walk over objects i = from..to-1 that ends each one asks for the object 8 ahead, then for
// the component list and components of the one 4 ahead (whose object is in by then).
template <class List>
void Scene::ReadAheadStages(const List& objects, size_t i, size_t to) {
    constexpr size_t kObjects = 8, kComponents = 4;
    if (i + kObjects < to && objects[i + kObjects])
        ReadAhead(objects[i + kObjects].get(), sizeof(GameObject));
    if (i + kComponents < to && objects[i + kComponents]) {
        const GameObject& g = *objects[i + kComponents];
        ReadAhead(g._components.data(), g._components.size() * sizeof(g._components[0]));
        for (const auto& c : g._components)
            ReadAhead(c.get(), 64);
    }
}

void Scene::ApplyDestroys() {
    const double now = Time::timeAsDouble();
    // A destroy may queue more destroys (OnDestroy of a parent destroying others): index loop.
    // Entries not yet due move up in place, so the queue keeps its storage.
    size_t later = 0;
    for (size_t i = 0; i < _destroyQueue.size(); ++i) {
        PendingDestroy d = _destroyQueue[i];
        Object* target = d.target.get();
        if (!target)
            continue;
        if (d.dueTime > now + 1e-6) {
            _destroyQueue[later++] = d;
            continue;
        }
        if (d.isGameObject && static_cast<GameObject*>(target)->_recycleKey) {
            // The queue lets go first: a block only the object holds is kept for its next use.
            d.target.Reset();
            _destroyQueue[i].target.Reset();
            ParkObjectNow(*static_cast<GameObject*>(target));
        } else if (d.isGameObject && d.shed) {
            Shed(*static_cast<GameObject*>(target));
        } else if (d.isGameObject) {
            DestroyObjectNow(*static_cast<GameObject*>(target));
        } else {
            DestroyComponentNow(*static_cast<Component*>(target));
        }
    }
    _destroyQueue.resize(later);

    // Free what was destroyed two frames ago or more; nothing on the stack refers to it at the end
    // of the frame. The last ones first: those that came since stay behind them.
    const size_t ready = std::min(_graveyardAt[1], _graveyard.size());
    if (ready > 0) {
        const size_t keep = ready > kFreedPerFrame ? ready - kFreedPerFrame : 0;
        FinishSheds(_graveyard, keep, ready);
        FreeGraveyard(keep, ready);
        _graveyardAt[0] -= std::min(_graveyardAt[0], ready - keep);
    }
    CompactObjects();
    _graveyardAt[1] = _graveyardAt[0];
    _graveyardAt[0] = _graveyard.size();
}

void Scene::FreeGraveyard(size_t from, size_t to) {
    // As bound by memory as the shed: each object's lines are asked for a few objects ahead.
    for (size_t i = from; i < to; ++i) {
        ReadAheadStages(_graveyard, i, to);
        _graveyard[i].reset();
    }
    _graveyard.erase(_graveyard.begin() + static_cast<ptrdiff_t>(from),
                     _graveyard.begin() + static_cast<ptrdiff_t>(to));
}

void Scene::CompactObjects() {
    if (!_hasDead)
        return;
    _hasDead = false;
    for (GameObject* go : _lostComponents)
        if (go->IsAlive())
            std::erase_if(go->_components,
                          [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
    _lostComponents.clear();
    // Destroyed objects are freed in batches: looking through tens of thousands of objects for
    // the few that went each frame costs more than the frame. Until then they are only memory;
    // every walk over the objects skips them.
    if (_compactionWait > 0) {
        --_compactionWait;
        _hasDead = true;  // to come back for it
    } else if (_deadObjects * 8 >= _objects.size()) {
        size_t kept = 0;
        for (auto& go : _objects) {
            if (!go)
                continue;
            if (go->IsAlive()) {
                go->_sceneIndex = static_cast<uint32_t>(kept);
                _objects[kept++] = std::move(go);
            } else {
                _graveyard.push_back(std::move(go));
            }
        }
        _objects.resize(kept);
        _deadObjects = 0;
    }
    CompactLists();
}

void Scene::GrowListsAhead() {
    constexpr size_t kSlack = 256;
    const auto ahead = [](auto& list) {
        const size_t n = list.size();
        if (list.capacity() < n + n / 2 + kSlack)
            list.reserve(2 * n + kSlack);
    };
    ahead(_objects);
    // A compaction moves every dead object here: never more than the objects.
    if (_graveyard.capacity() < _objects.capacity())
        _graveyard.reserve(_objects.capacity());
    for (auto* list :
         {&_fixedUpdaters, &_updaters, &_lateUpdaters, &_startQueue, &_startBatch, &_pendingAwake})
        ahead(*list);
    ahead(_lostComponents);
    ahead(_destroyQueue);
}

void Scene::DestroyComponentNow(Component& c, bool alone) {
    if (!c.IsAlive())
        return;
    if (alone)
        _lostComponents.push_back(c._gameObject);
    Scheduler& s = _engine->scheduler();
    s.StopAll(c);
    s.CancelInvoke(c, "");
    if (c._enabledState) {
        c._enabledState = false;
        c.OnDisable();
    }
    if (c._awoken)
        c.OnDestroy();
    UnregisterComponent(c);
    c.MarkDestroyed();
    _hasDead = true;
}

void Scene::DestroyObjectNow(GameObject& go) {
    if (!go.IsAlive())
        return;
    // Children go first so that a parent's OnDestroy sees them already gone.
    const Transform::ChildList children = go.transform().children();
    for (Transform* child : children)
        DestroyObjectNow(child->gameObject());

    _engine->scheduler().StopAllOnObject(&go);
    for (size_t i = 0; i < go._components.size(); ++i)
        DestroyComponentNow(*go._components[i], false);
    go._activeInHierarchy = false;
    go.transform().SetParent(nullptr, true);
    go.MarkDestroyed();
    ++_deadObjects;
    _hasDead = true;
}

void Scene::Shed(GameObject& go) {
    if (!go.IsAlive())
        return;
    // Into the graveyard at once, ahead of its children: its teardown does not wait for the
    // object list's compaction. Its place in the list is empty until then, as a parked one's.
    if (go._sceneIndex < _objects.size() && _objects[go._sceneIndex].get() == &go)
        _graveyard.push_back(std::move(_objects[go._sceneIndex]));
    else
        assert(false && "a shed object is in the object list");
    // Children first, as DestroyObjectNow takes them. A copy: each leaves the list.
    if (go.transform().childCount() > 0) {
        const Transform::ChildList children = go.transform().children();
        for (Transform* child : children)
            Shed(child->gameObject());
    }
    for (const auto& c : go._components) {
        if (!c->IsAlive())
            continue;
        c->OnShed();
        UnregisterComponent(*c);
        c->MarkDestroyed();
    }
    go._activeInHierarchy = false;
    // Out of its parent's list now, so that nothing reaches it from there and no parent is freed
    // before it. Its place is no one's concern any more: the world-keeping SetParent does is not.
    Transform& t = go.transform();
    bool compact = true;
    if (_batchShed && t._parent) {
        if (std::find(_shedParents.begin(), _shedParents.end(), t._parent) != _shedParents.end()) {
            compact = false;
        } else if (_shedParents.size() < kShedParents) {
            _shedParents.push_back(t._parent);
            compact = false;
        }
    }
    t.DetachFromParent(compact);
    go.MarkDestroyed();
    go._shedPending = true;
    ++_deadObjects;
    _hasDead = true;
}

void Scene::Shed(std::span<GameObject* const> objects) {
    // Stages, each on lines the one before brought in: the objects, then their component lists
    // and transforms, then the components themselves, then what the components' OnShed touches
    // outside them (the physics rows).
    constexpr size_t kObjects = 16, kLists = 12, kComponents = 8, kRows = 4;
    const size_t n = objects.size();
    _batchShed = true;
    _compactionWait = kCompactionWait;
    for (size_t i = 0; i < n; ++i) {
        if (i + kObjects < n)
            ReadAhead(objects[i + kObjects], sizeof(GameObject));
        if (i + kLists < n) {
            const GameObject& g = *objects[i + kLists];
            ReadAhead(g._components.data(), g._components.size() * sizeof(g._components[0]));
            ReadAhead(g._transform.get(), sizeof(Transform));
            if (g._sceneIndex < _objects.size())
                __builtin_prefetch(_objects.data() + g._sceneIndex, 1);
        }
        if (i + kComponents < n)
            for (const auto& c : objects[i + kComponents]->_components)
                ReadAhead(c.get(), 128);
        if (i + kRows < n)
            for (const auto& c : objects[i + kRows]->_components)
                c->ReadAheadShed();
        Shed(*objects[i]);
    }
    _batchShed = false;
    for (Transform* parent : _shedParents)
        if (parent->_holes * 2 > parent->_children.size())
            parent->CompactChildren();
    _shedParents.clear();
}

void Scene::FinishShed(GameObject& go) {
    go._shedPending = false;
    // Its routines stopped when it read as destroyed; this lets go of them.
    _engine->scheduler().StopAllOnObject(&go);
    for (size_t i = 0; i < go._components.size(); ++i) {
        Component& c = *go._components[i];
        if (c._enabledState) {
            c._enabledState = false;
            c.OnDisable();
        }
        if (c._awoken)
            c.OnDestroy();
    }
}

void Scene::FinishSheds(const std::vector<std::unique_ptr<GameObject>>& objects, size_t from,
                        size_t to) {
    // Index loop: an OnDestroy may create objects.
    for (size_t i = from; i < std::min(to, objects.size()); ++i) {
        ReadAheadStages(objects, i, std::min(to, objects.size()));
        if (objects[i] && objects[i]->_shedPending)
            FinishShed(*objects[i]);
    }
}

void Scene::ParkObjectNow(GameObject& go) {
    if (!go.IsAlive())
        return;
    Pool& pool = *FindPool(go._recycleKey);
    // OnDisable through the whole tree, and its routines stop.
    go.SetActive(false);
    go.transform().SetParent(nullptr, true);
    ParkCopy(go, pool);
    go.ClearDestroyRequested();
    _hasDead = true;
}

Scene::Pool* Scene::FindPool(const void* key) {
    for (Pool& p : _pools)
        if (p.key.get() == key)
            return &p;
    return nullptr;
}

Scene::Pool& Scene::PoolFor(const std::shared_ptr<const void>& key) {
    if (Pool* p = FindPool(key.get()))
        return *p;
    return _pools.emplace_back(Pool{key, {}, {}, {}, 0});
}

void Scene::MarkRecyclable(GameObject& go, const std::shared_ptr<const void>& key) {
    PoolFor(key);
    go._recycleKey = key.get();
}

void Scene::StockCopy(const std::shared_ptr<const void>& key, std::string_view name,
                      const std::function<void(GameObject& root)>& build) {
    Pool& pool = PoolFor(key);
    const bool measure = pool.use.builds() < kStockBuildsMeasured;
    if (measure)
        pool.use.Begin();
    s_buildingStock = true;
    GameObject& root = CreateGameObject(name);
    root.SetActive(false);
    build(root);
    s_buildingStock = false;
    root._recycleKey = key.get();
    ParkCopy(root, pool);
    if (measure)
        pool.use.End();
    pool.copyObjects = std::max(pool.copyObjects, pool.sizes.back());
    // The copy's objects were the last made: their places go too, so the object list is as if
    // the copy had never been built.
    while (!_objects.empty() && !_objects.back()) {
        _objects.pop_back();
        --_deadObjects;
    }
}

void Scene::ParkCopy(GameObject& root, Pool& pool) {
    const size_t first = pool.objects.size();
    ParkTree(root, pool);
    pool.sizes.push_back(static_cast<uint32_t>(pool.objects.size() - first));
}

void Scene::ParkTree(GameObject& go, Pool& pool) {
    Scheduler& s = _engine->scheduler();
    for (const auto& c : go._components) {
        if (!c->IsAlive())
            continue;
        s.StopAll(*c);
        s.CancelInvoke(*c, "");
        UnregisterComponent(*c);
        // Enabled again, it starts again, as a new component does.
        c->_startQueued = 0;
        c->_started = 0;
        c->ForgetReferences();
    }
    go.ForgetReferences();
    assert(_objects[go._sceneIndex].get() == &go);
    pool.objects.push_back(std::move(_objects[go._sceneIndex]));
    ++_deadObjects;
    for (Transform* child : go.transform().children())
        ParkTree(child->gameObject(), pool);
}

GameObject* Scene::TakeParked(const void* key, Transform* parent, bool* asleep) {
    // Inside an open build a new copy's OnEnable waits for the build to close; a parked one's
    // would not, so a build makes new ones.
    if (_buildDepth > 0)
        return nullptr;
    Pool* pool = FindPool(key);
    if (!pool || pool->sizes.empty())
        return nullptr;
    const size_t first = pool->objects.size() - pool->sizes.back();
    pool->sizes.pop_back();
    GameObject& root = *pool->objects[first];
    for (size_t i = first; i < pool->objects.size(); ++i) {
        pool->objects[i]->_sceneIndex = static_cast<uint32_t>(_objects.size());
        _objects.push_back(std::move(pool->objects[i]));
    }
    pool->objects.resize(first);
    root.transform().SetParent(parent, false);
    if (asleep)
        *asleep = std::none_of(root._components.begin(), root._components.end(),
                               [](const std::unique_ptr<Component>& c) { return c->_awoken; });
    return &root;
}

void Scene::ReserveStock(const void* key, size_t count) {
    Pool* pool = FindPool(key);
    if (!pool || pool->sizes.size() >= count)
        return;
    const size_t more = count - pool->sizes.size();
    pool->sizes.reserve(count);
    pool->objects.reserve(pool->objects.size() + more * pool->copyObjects);
    pool->use.Reserve(more);
}

size_t Scene::parkedCount(const void* key) const {
    for (const Pool& pool : _pools)
        if (pool.key.get() == key)
            return pool.sizes.size();
    return 0;
}

template <class Call>
void Scene::ForEachAwakeActiveComponent(Call call) {
    // Index loops: a handler may create objects or components.
    for (size_t i = 0; i < _objects.size(); ++i) {
        if (!_objects[i])
            continue;
        GameObject& go = *_objects[i];
        if (!go.IsAlive() || !go.activeInHierarchy())
            continue;
        for (size_t j = 0; j < go._components.size(); ++j)
            if (go._components[j]->_awoken && go._components[j]->IsAlive())
                call(*go._components[j]);
    }
}

void Scene::BroadcastApplicationPause(bool paused) {
    ForEachAwakeActiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::BroadcastApplicationQuit() {
    ForEachAwakeActiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

// ---- Moving objects between scenes ----------------------------------------------------------

std::unique_ptr<GameObject> Scene::Release(GameObject& go) {
    auto it = std::find_if(_objects.begin(), _objects.end(),
                           [&](const std::unique_ptr<GameObject>& p) { return p.get() == &go; });
    if (it == _objects.end())
        return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    it = _objects.erase(it);
    for (; it != _objects.end(); ++it)
        if (*it)
            (*it)->_sceneIndex = static_cast<uint32_t>(it - _objects.begin());
    // Its components leave this scene's hook lists.
    for (const auto& c : out->_components)
        UnregisterComponent(*c);
    CompactLists();
    return out;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    GameObject& ref = *go;
    ref._scene = this;
    ref._sceneIndex = static_cast<uint32_t>(_objects.size());
    _objects.push_back(std::move(go));
    for (const auto& c : ref._components) {
        // A started component keeps running; one not yet started starts here.
        if (c->_enabledState && c->_started)
            AddToHookLists(*c);
        if (c->_enabledState && !c->_started && !c->waitsToStart())
            c->_started = true;
        if (c->_enabledState && !c->_started && !c->_startQueued) {
            c->_startQueued = true;
            _startQueue.push_back(c.get());
        }
    }
}

// ---- Free helpers -------------------------------------------------------------------------

void Destroy(GameObject* go, float delay) {
    if (go)
        go->scene().Destroy(*go, delay);
}
void Destroy(Component* c, float delay) {
    if (c)
        c->gameObject().scene().Destroy(*c, delay);
}
void DestroyImmediate(GameObject* go) {
    if (go)
        go->scene().DestroyImmediate(*go);
}
void DestroyImmediate(Component* c) {
    if (c)
        c->gameObject().scene().DestroyImmediate(*c);
}

}  // namespace engine
