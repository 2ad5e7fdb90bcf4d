// Owns and steps every running tween once a frame (phase 7). Owned by the Engine; Clear runs on
// scene unload. Never frees a tween while it is stepping them, so any callback may kill any tween.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/tween/tween_core.h"

namespace engine {

class TweenHandle;

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances every tween by this frame's scaled and unscaled time; with `scaled` false (the
    // game paused) only the unscaled ones move. Tweens created during this call first advance in
    // the next one.
    void Update(float deltaTime, float unscaledDeltaTime, bool scaled = true);
    // Kills every tween without completing it (scene unload, engine shutdown).
    void Clear();

    // Stops every tween linked to `target` (sequences linked to it included); returns how many.
    int KillAll(const void* target, bool complete);
    // Stops one tween (see TweenCore::Kill); safe from inside any callback.
    void Kill(TweenCore& tween, bool complete);
    // Top-level tweens still running (sequences count once).
    int activeCount() const;

    // ---- For the library's factories and handles ----------------------------------------------
    // Takes `tween` as a new top-level tween and returns a handle to it.
    TweenHandle Add(std::unique_ptr<TweenCore> tween);
    TweenHandle HandleOf(const TweenCore& tween);
    // The tween in `slot` if it still is the one of that generation.
    TweenCore* Find(uint32_t slot, uint32_t generation) const;
    std::weak_ptr<const void> AliveToken() const { return _alive; }

private:
    struct Slot {
        std::unique_ptr<TweenCore> tween;
        uint32_t generation = 1;
    };
    std::vector<Slot> _slots;
    std::vector<uint32_t> _freeSlots;
    std::vector<uint32_t> _topLevel;  // slots of top-level tweens, in creation order
    std::shared_ptr<char> _alive;
    // Depth of calls that may run callbacks; nothing is freed until it is back to zero, so a
    // callback can never free the tween whose code is running it.
    int _busy = 0;
    bool _inUpdate = false;

    // Drops nested and finished tweens from the top level, freeing the finished ones; waits
    // while a callback may be running.
    void Compact();
    void Free(TweenCore& tween);
};

}  // namespace engine
