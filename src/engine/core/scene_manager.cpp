/*
 * Keeps a table of registered scenes and swaps the active one for another. A request only records
 * which entry to load; applying it builds the new scene, moves the surviving objects across,
 * unloads the old scene and then populates the new one. The immediate variants make the same
 * request and apply it at once.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"

namespace engine {

SceneManager::~SceneManager() = default;

void SceneManager::Register(int buildIndex, std::string name, Populate populate) {
    _entries.push_back({buildIndex, std::move(name), std::move(populate)});
}

bool SceneManager::HasScene(std::string_view name) const {
    return FindEntry(name) != nullptr;
}

// With duplicates the entry registered first wins. The pointer leads into _entries, so a later
// Register may invalidate it.
const SceneManager::Entry* SceneManager::FindEntry(int buildIndex) const {
    for (const Entry& e : _entries)
        if (e.buildIndex == buildIndex)
            return &e;
    return nullptr;
}

const SceneManager::Entry* SceneManager::FindEntry(std::string_view name) const {
    for (const Entry& e : _entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

bool SceneManager::LoadScene(int buildIndex) {
    const Entry* e = FindEntry(buildIndex);
    if (!e) {
        Log::Error("no scene with build index {}", buildIndex);
        return false;
    }
    // Stored as an index (2 for the third entry), which stays valid if _entries grows before the
    // load. A later request replaces this one; a failed one leaves it pending.
    _pending = static_cast<size_t>(e - _entries.data());
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    const Entry* e = FindEntry(name);
    if (!e) {
        Log::Error("no scene named '{}'", name);
        return false;
    }
    _pending = static_cast<size_t>(e - _entries.data());
    return true;
}

bool SceneManager::LoadSceneNow(int buildIndex) {
    if (!LoadScene(buildIndex))
        return false;
    ApplyPendingLoad();
    return true;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    if (!LoadScene(name))
        return false;
    ApplyPendingLoad();
    return true;
}

void SceneManager::ApplyPendingLoad() {
    if (!_pending)
        return;
    // A copy, since populate may call Register and reallocate _entries while it runs. Clearing
    // _pending before Load keeps any request populate makes for the next call.
    const Entry entry = _entries[*_pending];
    _pending.reset();
    Load(entry);
}

void SceneManager::Unload() {
    if (!_active)
        return;
    // Systems hear of the unload while the scene and its objects still exist.
    for (const auto& system : _engine->systems())
        system->SceneUnloading(*_active);
    _engine->tweens().Clear();
    _active.reset();
}

static void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform().children())
        CollectSubtree(child->gameObject(), out);
}

void SceneManager::Load(const Entry& entry) {
    auto fresh = std::make_unique<Scene>(*_engine, entry.name, entry.buildIndex);
    if (_active) {
        // Survivors move across before the old scene is torn down.
        std::vector<GameObject*> survivors;
        // Collected in full, parents before children, before Release starts changing the old
        // scene.
        for (GameObject* root : _active->GetRootGameObjects())
            if (root->_survivesLoad)
                CollectSubtree(*root, survivors);
        for (GameObject* go : survivors)
            fresh->Adopt(_active->Release(*go));

        Unload();
    }
    _active = std::move(fresh);
    if (entry.populate) {
        // Awake and OnEnable wait for EndBuild, when the scene is populated and already active.
        _active->BeginBuild();
        entry.populate(*_active);
        _active->EndBuild();
    }
}

void SceneManager::DontDestroyOnLoad(GameObject& go) {
    // Load checks the flag on root objects only, so a marked child would be missed.
    if (go.transform().parent())
        go.transform().SetParent(nullptr, true);
    go._survivesLoad = true;
}

void DontDestroyOnLoad(GameObject& go) {
    go.scene().engine().scenes().DontDestroyOnLoad(go);
}

}  // namespace engine
