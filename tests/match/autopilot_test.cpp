/*
 * Lets the bots play whole matches and uses the event log as the record of what happened. One
 * match is checked against its log and its contestants' hair; a second with the same seed must
 * then write exactly the same text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "contestants/character_hair.h"
#include "contestants/player_controller.h"
#include "game_fixture.h"
#include "services/event_log.h"
#include "temp_path.h"

namespace match {
namespace {

using STATES = GameManager::STATES;

class AutopilotTest : public testing_support::GameFixture {
protected:
    void SetUp() override { contestants::PlayerController::autopilot = true; }
    // The flag is static, so leaving it set would put later tests in the same process on
    // autopilot.
    void TearDown() override {
        contestants::PlayerController::autopilot = false;
        services::EventLog::Close();
        GameFixture::TearDown();
    }

    // Plays a whole match with the event log on; returns the log's lines.
    std::string PlayToTheEnd(uint32_t seed, const std::string& path) {
        // Stored settings could otherwise carry over from the first match into the second.
        engine::SettingsStore::Instance().DeleteAll();
        EXPECT_TRUE(services::EventLog::Open(path));
        Start(seed);
        // Stops after 18000 frames, so a match that never ends fails the caller's GAMEOVER check
        // and does not hang.
        for (int i = 0; i < 30 * 600 && gm().State() != STATES::GAMEOVER; ++i)
            StepFrames(1);
        services::EventLog::Close();
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(AutopilotTest, AMatchPlayedByTheBotsEndsAndRepeatsWithTheSeed) {
    const std::string first = PlayToTheEnd(11, testing_support::TempPath("a.jsonl"));
    ASSERT_EQ(gm().State(), STATES::GAMEOVER);
    EXPECT_NE(first.find("\"event\":\"match_start\""), std::string::npos);
    EXPECT_NE(first.find("\"event\":\"game_over\""), std::string::npos);
    EXPECT_NE(first.find("\"event\":\"death\""), std::string::npos);

    // A contestant never cut holds exactly the hair its score says.
    for (auto* c : spawner().Characters()) {
        const auto& strands = c->GetCharacterHair()->hairList();
        if (c->Died() || strands.empty() ||
            first.find("\"victim\":" + std::to_string(c->PlayerID())) != std::string::npos)
            continue;
        // A strand starts with 10 segments and gains 5 a point: a score of 3 means 25.
        EXPECT_EQ(static_cast<int>(strands[0].size()) - 10, 5 * c->Score()) << c->PlayerID();
    }

    const std::string second = PlayToTheEnd(11, testing_support::TempPath("b.jsonl"));
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace match
