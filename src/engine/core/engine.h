// The runtime: owns the scenes, the systems, the scheduler and the tweens, and runs one frame in a
// fixed order of phases (see docs/architecture.md). One Engine at a time; it never opens windows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/cached_cast.h"
#include "engine/core/engine_system.h"
#include "engine/core/scene_manager.h"
#include "engine/time/scheduler.h"
#include "engine/time/time.h"

namespace engine {

class TweenManager;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine currently running (the newest one alive).
    static Engine& Current();
    static bool HasCurrent();

    SceneManager& scenes() { return _scenes; }
    Scene& activeScene() { return _scenes.activeScene(); }
    Scheduler& scheduler() { return _scheduler; }
    TweenManager& tweens() { return *_tweens; }

    // Runs one frame of `realDeltaSeconds` of real time (phases 1 to 10).
    void Frame(float realDeltaSeconds);
    // Whether phase 9 draws; off for headless runs.
    void SetRendering(bool on) { _rendering = on; }
    bool rendering() const { return _rendering; }
    // Most fixed steps run in one frame, so that a slow frame cannot spiral.
    static constexpr int kMaxFixedStepsPerFrame = 8;

    // Frames per second the window loop paces to (30 by default).
    int targetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps > 0 ? fps : 30; }

    // The game's pause: game time stands still. A paused frame polls input (the interface still
    // takes taps), starts what was made or shown, steps only the tweens of real time, draws and
    // applies destroys and a scene load; it runs no fixed step, Update, LateUpdate, waiting
    // routine or timed invocation, so nothing of the scene moves. Loading a scene ends it.
    void SetGamePaused(bool paused) { _gamePaused = paused; }
    bool gamePaused() const { return _gamePaused; }

    // Application events, from the window or from tests.
    void RaiseApplicationPause(bool paused);
    void RaiseApplicationQuit();
    void RequestQuit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }

    // Systems, stepped in the order they were added.
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        _systems.push_back(std::move(s));
        return ref;
    }
    // Asked thousands of times a frame (every physics query). Systems are only ever added, so
    // the first found stays the answer for this engine; what was found is kept per type, under
    // the engine's serial number (never reused, so a later engine at the same address misses).
    template <class T>
    T* GetSystem() const {
        struct Found {
            uint64_t serial = 0;
            T* system = nullptr;
        };
        static thread_local Found found;
        if (found.serial == _serial)
            return found.system;
        for (const auto& s : _systems)
            if (auto* t = CachedCast<T>(s.get())) {
                found = {_serial, t};
                return t;
            }
        return nullptr;
    }
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return _systems; }

private:
    SceneManager _scenes;
    Scheduler _scheduler;
    std::unique_ptr<TweenManager> _tweens;
    std::vector<std::unique_ptr<EngineSystem>> _systems;
    Engine* _previous = nullptr;
    const uint64_t _serial;  // see GetSystem
    float _fixedAccumulator = 0.0f;
    int _targetFrameRate = 30;
    bool _rendering = false;
    bool _quitRequested = false;
    bool _gamePaused = false;
};

}  // namespace engine
