// Scenes by build index and name. A load replaces the active scene at the end of the frame; objects
// marked to survive loads move across. Never loads in the middle of a phase.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class SceneManager {
public:
    using Populate = std::function<void(Scene&)>;

    explicit SceneManager(Engine& engine) : _engine(&engine) {}
    ~SceneManager();

    void Register(int buildIndex, std::string name, Populate populate);
    bool HasScene(std::string_view name) const;
    int sceneCountInBuildSettings() const { return static_cast<int>(_entries.size()); }

    // Asks for a load at the end of this frame. False (and one log line) for an unknown scene.
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view name);
    // Loads at once; only for start-up and tests, never from inside a frame.
    bool LoadSceneNow(int buildIndex);
    bool LoadSceneNow(std::string_view name);

    Scene& activeScene() const { return *_active; }
    bool hasActiveScene() const { return _active != nullptr; }

    // Keeps `go` (moved to the root) across scene loads.
    void DontDestroyOnLoad(GameObject& go);

    // Tears the active scene down (engine shutdown).
    void Unload();

    // Applies a requested load; the engine calls it at the end of the frame.
    void ApplyPendingLoad();
    bool loadPending() const { return _pending.has_value(); }

private:
    struct Entry {
        int buildIndex;
        std::string name;
        Populate populate;
    };
    Engine* _engine;
    std::vector<Entry> _entries;
    std::unique_ptr<Scene> _active;
    std::optional<size_t> _pending;

    const Entry* FindEntry(int buildIndex) const;
    const Entry* FindEntry(std::string_view name) const;
    void Load(const Entry& entry);
};

void DontDestroyOnLoad(GameObject& go);

}  // namespace engine
