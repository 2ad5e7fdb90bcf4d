// The stepping every headless fixture shares: one engine, stepped in whole frames of a fixed
// time, so that a test's frame count and game time mean the same in every fixture.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"

namespace testing_support {

class SteppedEngine : public ::testing::Test {
protected:
    static constexpr float kFrameTime = 1.0f / 30.0f;

    engine::Engine& eng() { return *_engine; }

    void StepFrames(int n) {
        for (int i = 0; i < n; ++i)
            _engine->Frame(kFrameTime);
    }
    // Steps whole frames until at least `seconds` of game time have passed.
    void StepSeconds(float seconds) { StepFrames(static_cast<int>(seconds / kFrameTime + 0.999f)); }

    std::unique_ptr<engine::Engine> _engine;
};

}  // namespace testing_support
