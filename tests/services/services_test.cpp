#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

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
    VibrationUtils::lastVibration = 0.0f;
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

// A match requests dozens: they are debug lines, out of a normal run's log.
TEST_F(ServicesTest, GradedVibrationsAreOnlyLoggedAtDebugLevel) {
    const int before = engine::Haptics::count();
    engine::LogCapture log;
    for (int t = 0; t <= 6; ++t)
        VibrationUtils::Vibrate(static_cast<VibrationType>(t));
    EXPECT_EQ(engine::Haptics::count(), before);
    EXPECT_EQ(log.Count(engine::LogLevel::Debug), 7u);
    EXPECT_EQ(log.lines().size(), 7u);
}

TEST_F(ServicesTest, EventLogWritesOneJsonObjectPerLine) {
    const std::string path = testing_support::TempPath("events.jsonl");
    ASSERT_TRUE(EventLog::Open(path));
    StepFrames(2);
    EventLog::Write("score", {{"id", 3}});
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
