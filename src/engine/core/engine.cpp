#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/tween/tween_manager.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
uint64_t g_lastSerial = 0;
}  // namespace

Engine::Engine()
    : _scenes(*this), _tweens(std::make_unique<TweenManager>()), _serial(++g_lastSerial) {
    _previous = g_current;
    g_current = this;
    Time::Reset();
}

Engine::~Engine() {
    // Scenes go first: their OnDisable and OnDestroy may still talk to the systems.
    _scheduler.Clear();
    _scenes.Unload();
    _scheduler.Clear();
    _systems.clear();
    // An older engine torn down after a newer one leaves the newer one current.
    if (g_current == this)
        g_current = _previous;
}

Engine& Engine::Current() {
    assert(g_current && "no Engine is running");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

void Engine::Frame(float realDeltaSeconds) {
    if (!(realDeltaSeconds >= 0.0f))
        realDeltaSeconds = 0.0f;  // NaN and negatives
    ++Time::_frameCount;
    Time::_unscaledDeltaTime = realDeltaSeconds;
    Time::_unscaledTime += realDeltaSeconds;
    Time::_deltaTime = 0.0f;

    // 1. Input. A pause or resume raised here (a key, a tap) holds for this whole frame.
    for (const auto& s : _systems)
        s->PollInput();

    const bool paused = _gamePaused;
    if (!paused) {
        Time::_deltaTime = std::min(realDeltaSeconds, Time::_maximumDeltaTime) * Time::_timeScale;
        Time::_time += Time::_deltaTime;
    }

    if (!_scenes.hasActiveScene())
        return;
    Scene& scene = _scenes.activeScene();

    // 2. Start, until nothing is left to start.
    scene.RunStarts();

    if (!paused) {
        // 3. Fixed steps.
        _fixedAccumulator += Time::_deltaTime;
        const float step = Time::_fixedDeltaTime;
        int steps = 0;
        while (step > 0.0f && _fixedAccumulator + 1e-6f >= step && steps < kMaxFixedStepsPerFrame) {
            Time::_inFixedStep = true;
            Time::_fixedTime += step;
            scene.RunFixedUpdate();
            for (const auto& s : _systems)
                s->FixedStep(step);
            Time::_inFixedStep = false;
            _fixedAccumulator -= step;
            ++steps;
        }
        if (steps == kMaxFixedStepsPerFrame)
            _fixedAccumulator = std::min(_fixedAccumulator, step);
        // Fixed time never runs ahead of the frame's time.
        Time::_fixedTime = std::min(Time::_fixedTime, Time::_time);

        // 4. After the steps: the systems that follow where the steps left the bodies (the hair).
        for (const auto& s : _systems)
            s->AfterFixedSteps(scene);
        // 5. Update.
        scene.RunUpdate();
        // 6. Waiting routines and timed invocations.
        _scheduler.RunFrame();
    }
    // 7. Tweens (while paused, only those that run on real time).
    _tweens->Update(Time::_deltaTime, Time::_unscaledDeltaTime, !paused);
    // 8. Late update.
    if (!paused)
        scene.RunLateUpdate();
    // 9. Render.
    if (_rendering)
        for (const auto& s : _systems)
            s->Render();
    // 10. End of frame.
    if (!paused)
        _scheduler.RunEndOfFrame();
    _scenes.activeScene().ApplyDestroys();
    _scenes.activeScene().GrowListsAhead();
    const Scene* before = &_scenes.activeScene();
    _scenes.ApplyPendingLoad();
    // A fresh scene starts in play, whatever the one it replaced was doing.
    if (&_scenes.activeScene() != before)
        _gamePaused = false;
    for (const auto& s : _systems)
        s->EndOfFrame();
}

void Engine::RaiseApplicationPause(bool paused) {
    if (_scenes.hasActiveScene())
        _scenes.activeScene().BroadcastApplicationPause(paused);
}

void Engine::RaiseApplicationQuit() {
    if (_scenes.hasActiveScene())
        _scenes.activeScene().BroadcastApplicationQuit();
    _quitRequested = true;
}

}  // namespace engine
