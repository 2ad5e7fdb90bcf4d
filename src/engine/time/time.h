// Frame timing as game code reads it. Written only by the engine's frame loop.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds of game time in this frame (the fixed step inside FixedUpdate); scaled, capped.
    static float deltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    static float unscaledDeltaTime() { return _unscaledDeltaTime; }
    static float fixedDeltaTime() { return _fixedDeltaTime; }
    static float maximumDeltaTime() { return _maximumDeltaTime; }
    // Game time at the start of this frame (inside FixedUpdate: of this fixed step).
    static float time() { return static_cast<float>(_inFixedStep ? _fixedTime : _time); }
    static float fixedTime() { return static_cast<float>(_fixedTime); }
    static float unscaledTime() { return static_cast<float>(_unscaledTime); }
    // The same clocks at full precision, for schedulers that compare due times.
    static double timeAsDouble() { return _inFixedStep ? _fixedTime : _time; }
    static double unscaledTimeAsDouble() { return _unscaledTime; }
    static float timeScale() { return _timeScale; }
    static int frameCount() { return _frameCount; }
    static bool inFixedTimeStep() { return _inFixedStep; }

    static void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    static void SetFixedDeltaTime(float dt) { _fixedDeltaTime = dt > 0.0f ? dt : 0.02f; }
    static void SetMaximumDeltaTime(float dt) { _maximumDeltaTime = dt > 0.0f ? dt : 1.0f / 3.0f; }

private:
    friend class Engine;
    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline float _fixedDeltaTime = 0.02f;
    static inline float _maximumDeltaTime = 1.0f / 3.0f;
    static inline double _time = 0.0;
    static inline double _fixedTime = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline float _timeScale = 1.0f;
    static inline int _frameCount = 0;
    static inline bool _inFixedStep = false;

    static void Reset() {
        _deltaTime = _unscaledDeltaTime = 0.0f;
        _time = _fixedTime = _unscaledTime = 0.0;
        _fixedDeltaTime = 0.02f;
        _maximumDeltaTime = 1.0f / 3.0f;
        _timeScale = 1.0f;
        _frameCount = 0;
        _inFixedStep = false;
    }
};

}  // namespace engine
