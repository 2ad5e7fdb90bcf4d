/*
 * Follows vibration requests down to the haptics device and reads back what the event log puts on
 * disk, inside a headless engine stepped at a fixed frame time. The vibration tests watch
 * engine::Haptics in two ways: by its running count, and by a backend lambda that receives the
 * patterns. The backend, the enabled switch and the time scale are reached through static calls,
 * not through the fixture, so a test that changes one sets it back before it ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/haptics.h"
#include "engine/core/log.h"
#include "engine/time/time.h"
#include "scene_fixture.h"
#include "services/event_log.h"
#include "services/vibration_utils.h"
#include "temp_path.h"

namespace services {
namespace {

using ServicesTest = testing_support::SceneFixture;

TEST_F(ServicesTest, CustomMaxVibrationIsRateLimitedInUnscaledTime) {
    // Static, so an earlier test may have left a later time here. From zero, the third vibration
    // would be due only at 1.6 s, after the last frame.
    VibrationUtils::lastVibration = 0.0f;
    // Scaled time now stands still: a limiter that read it would let nothing through.
    engine::Time::SetTimeScale(0.0f);
    const int before = engine::Haptics::count();
    // 45 frames of 1/30 s: unscaled time runs from 1/30 to 1.5 s.
    for (int i = 0; i < 45; ++i) {
        StepFrames(1);
        VibrationUtils::VibrateWithCustomMax(0.5f);
    }
    engine::Time::SetTimeScale(1.0f);
    // Strictly more than 0.5 s apart: at 0.533 and 1.067.
    EXPECT_EQ(engine::Haptics::count() - before, 2);
}

// A match requests dozens: each reaches the device, and is a debug line, out of a normal run's log.
TEST_F(ServicesTest, GradedVibrationsPlayPatternsThatGrowWithTheirType) {
    engine::LogCapture log;
    // A yardstick for ordering patterns: low 0.5 and high 0.5 for 20 ms give 20.
    auto energy = [](const engine::HapticPattern& p) {
        float e = 0.0f;
        for (const engine::HapticPulse& pulse : p)
            e += (pulse.low + pulse.high) * static_cast<float>(pulse.milliseconds);
        return e;
    };
    std::vector<engine::HapticPattern> played;
    engine::Haptics::SetBackend([&](const engine::HapticPattern& p) { played.push_back(p); });
    for (int t = 0; t <= 6; ++t)
        VibrationUtils::Vibrate(static_cast<VibrationType>(t));
    // Removed before the first ASSERT, which returns on failure and would leave the backend
    // holding a reference to the dead vector.
    engine::Haptics::SetBackend(nullptr);
    ASSERT_EQ(played.size(), 7u);
    EXPECT_EQ(log.Count(engine::LogLevel::Debug), 7u);
    // Equal to the debug count, so nothing was logged at another level.
    EXPECT_EQ(log.lines().size(), 7u);
    // ExtraSmall < Light < Medium < Strong; the double and triple ones are two and three pulses.
    for (size_t t = 1; t <= 3; ++t)
        EXPECT_LT(energy(played[t - 1]), energy(played[t]))
            << ToString(static_cast<VibrationType>(t));
    EXPECT_EQ(played[4].size(), 2u);
    EXPECT_EQ(played[5].size(), 2u);
    EXPECT_EQ(played[6].size(), 3u);
    EXPECT_LT(energy(played[5]), energy(played[4]));
    for (const auto& pattern : played)
        for (const engine::HapticPulse& pulse : pattern) {
            EXPECT_GT(pulse.milliseconds, 0);
            EXPECT_GE(pulse.low, 0.0f);
            EXPECT_LE(pulse.high, 1.0f);
        }
}

TEST_F(ServicesTest, VibrationsOffReachNothing) {
    int reached = 0;
    engine::Haptics::SetBackend([&](const engine::HapticPattern&) { ++reached; });
    VibrationUtils::SetEnabled(false);
    const int before = engine::Haptics::count();
    VibrationUtils::Vibrate(VibrationType::Strong);
    VibrationUtils::StrongVibrate();
    // Far enough in the past that the rate limit cannot be what stops the next request.
    VibrationUtils::lastVibration = -10.0f;
    VibrationUtils::VibrateWithCustomMax(0.0f);
    VibrationUtils::SetEnabled(true);
    EXPECT_EQ(engine::Haptics::count(), before);
    EXPECT_EQ(reached, 0);
    // Shows that the backend was listening all along, so the zero above means something.
    VibrationUtils::Vibrate(VibrationType::Light);
    EXPECT_EQ(reached, 1);
    engine::Haptics::SetBackend(nullptr);
}

TEST_F(ServicesTest, EventLogWritesOneJsonObjectPerLine) {
    const std::string path = testing_support::TempPath("events.jsonl");
    ASSERT_TRUE(EventLog::Open(path));
    StepFrames(2);
    EventLog::Write("score", {{"id", 3}});
    // Closed before reading, so the check does not depend on when a write is flushed.
    EventLog::Close();
    std::ifstream in(path);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["frame"], 2);
    EXPECT_EQ(j["event"], "score");
    EXPECT_EQ(j["id"], 3);
    EXPECT_FALSE(std::getline(in, line));
}

}  // namespace
}  // namespace services
