// A headless engine with one scene, stepped at a fixed frame time and seed, for tests that play
// the real frame loop without a window.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "stepped_engine.h"

namespace testing_support {

class SceneFixture : public SteppedEngine {
protected:
    void SetUp() override { MakeEngine(); }

    // A fresh engine whose only scene is built by `populate` (empty by default), loaded at once.
    void MakeEngine(std::function<void(engine::Scene&)> populate = {}) {
        _engine.reset();
        _engine = std::make_unique<engine::Engine>();
        engine::Random::InitState(12345);
        _engine->scenes().Register(0, "test", std::move(populate));
        _engine->scenes().LoadSceneNow(0);
    }

    engine::Scene& scene() { return _engine->activeScene(); }

    // Steps frames, sleeping a little between them as a real frame would, until `done` holds or
    // `limit` of real time passes (work on other threads). The frames stepped, or nullopt.
    std::optional<int> StepUntil(
        const std::function<bool()>& done,
        std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (int frames = 1;; ++frames) {
            StepFrames(1);
            if (done())
                return frames;
            if (std::chrono::steady_clock::now() > end)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

}  // namespace testing_support
