#include <gtest/gtest.h>

#include "app/analytics.h"
#include "contestants/character_hair.h"
#include "engine/render/tube_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game_fixture.h"

namespace match {
namespace {

using STATES = GameManager::STATES;
using testing_support::GameFixture;

class MatchFlowTest : public GameFixture {};

TEST_F(MatchFlowTest, StartsAtHomeWithTheFieldSetUpAndTheOverlayUntilThePlayerHasHair) {
    EXPECT_EQ(gm().State(), STATES::HOME);
    EXPECT_TRUE(uim().references.Loading->activeSelf());
    EXPECT_TRUE(spawner().Characters().empty());  // the spawner starts in the first frame
    StepFrames(1);
    ASSERT_EQ(spawner().Characters().size(), 4u);
    EXPECT_EQ(spawner().Characters()[0]->PlayerID(), 0);
    EXPECT_EQ(spawner().Characters()[0]->Pseudo(), "Player");
    EXPECT_FALSE(spawner().Characters()[0]->IsIA());
    EXPECT_TRUE(spawner().Characters()[1]->IsIA());
    EXPECT_EQ(gm().Player(), spawner().Characters()[0]);
    // The hair and the first pick-ups came at the end of the first frame.
    EXPECT_FALSE(uim().references.Loading->activeSelf());
    EXPECT_TRUE(uim().references.Home->activeSelf());
    EXPECT_FALSE(uim().references.Game->activeSelf());
    EXPECT_EQ(spawner().collectableCount(), GameManager::Constants().CollectableInitCount);
    EXPECT_EQ(player().GetCharacterHair()->hairList()[0].size(), 10u);
    // Bots take a head start of score and hair once their hair exists.
    for (auto* c : spawner().Characters())
        EXPECT_EQ(c->GetCharacterHair()->hairList()[0].size(),
                  10u + 5u * static_cast<size_t>(c->Score()));
}

TEST_F(MatchFlowTest, TheRimIsAClosedRingRaisedAboveTheFloorAndShrinksOnlyInPlay) {
    const auto& points = gm().references.GroundTube->points();
    const int n = GameManager::Constants().MapCornerCount;
    ASSERT_EQ(points.size(), static_cast<size_t>(n) + 1);
    EXPECT_EQ(points.front(), points.back());
    EXPECT_NEAR(points[0].x, 100.0f, 1e-3);
    EXPECT_FLOAT_EQ(points[0].y, 1.4f);
    StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(gm().MapSize(), 100.0f);

    StartPlay();
    const float before = gm().MapSize();
    StepSeconds(4.0f);
    EXPECT_NEAR(gm().MapSize(), before - 1.0f, 0.05f);
    EXPECT_NEAR(glm::length(gm().references.GroundTube->points()[3] * engine::Vector3(1, 0, 1)),
                gm().MapSize(), 1e-3);
}

TEST_F(MatchFlowTest, TapStartsTheSwingAndASecondTapDoesNotEnterPlayTwice) {
    StepFrames(1);
    // This match's bots lay their head-start hair next to the player; the screens are the
    // point here, so the scissors keep the player alive through them.
    gm().Player()->AddScissors();
    const int started = app::Analytics::startedCount();
    Tap();
    StepFrames(2);
    EXPECT_EQ(gm().State(), STATES::HOME);  // the swing takes CamHomeAnimDuration
    Tap();
    StepSeconds(0.6f);
    EXPECT_EQ(gm().State(), STATES::GAME);
    EXPECT_EQ(app::Analytics::startedCount() - started, 2);
    EXPECT_TRUE(uim().references.Game->activeSelf());
    EXPECT_FALSE(uim().references.Home->activeSelf());
    EXPECT_TRUE(gm().references.OnscreenIndicatorCanvas->enabled());
}

TEST_F(MatchFlowTest, ThePlayerRunsTowardPlusZWithTheStickReleased) {
    StartPlay();
    const engine::Vector3 before = player().transform().position();
    StepFrames(10);
    const engine::Vector3 d = player().transform().position() - before;
    EXPECT_GT(d.z, 2.0f);
    EXPECT_NEAR(d.x, 0.0f, 0.05f);
}

TEST_F(MatchFlowTest, DefeatShowsTheResultAndTheButtonUnlocksLater) {
    StartPlay();
    player().Die();
    EXPECT_EQ(gm().State(), STATES::GAMEOVER);
    StepSeconds(GameManager::Constants().GameOverDisplayDelay + 0.05f);
    EXPECT_TRUE(uim().references.GameOver->activeSelf());
    EXPECT_EQ(uim().references.GameOverText->text(), "GAMEOVER");
    EXPECT_FALSE(uim().references.GameOverButton->interactable());
    StepSeconds(0.8f);
    EXPECT_TRUE(uim().references.GameOverButton->interactable());

    // Restart: a new match at home.
    uim().BUTTON_CLICK_CALLBACK_GAMEOVER();
    StepFrames(1);
    EXPECT_EQ(gm().State(), STATES::HOME);
}

TEST_F(MatchFlowTest, BestScoreIsWrittenOnlyWhenBeatenAndAlsoOnDefeat) {
    StartPlay();
    player().AddScore();
    player().AddScore();
    player().Die();
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("best_score"), 2);

    Start();
    StepFrames(1);
    EXPECT_EQ(uim().references.HomeBestText->text(), "Best: 2m");
    StartPlay();
    player().AddScore();
    player().AddScore();
    gm().GameOver(true);
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("best_score"), 2);  // equal is not beaten
    EXPECT_FALSE(engine::SettingsStore::Instance().HasKey("1"));
}

TEST_F(MatchFlowTest, ABestScoreOfTheWrongTypeOrBelowZeroReadsAsZero) {
    for (int variant = 0; variant < 2; ++variant) {
        if (variant == 0)
            engine::SettingsStore::Instance().SetString("best_score", "lots");
        if (variant == 1)
            engine::SettingsStore::Instance().SetInt("best_score", -5);
        Start();
        StepFrames(1);
        EXPECT_EQ(gm().BestScore(), 0);
        EXPECT_EQ(uim().references.HomeBestText->text(), "");
        StartPlay();
        player().AddScore();
        player().Die();
        EXPECT_EQ(engine::SettingsStore::Instance().GetInt("best_score"), 1);
    }
}

TEST_F(MatchFlowTest, RankCountsStrictlyHigherScoresDeadOrAlive) {
    StartPlay();
    auto& chars = spawner().Characters();
    for (auto* c : chars)
        c->SetScore(5);
    chars[1]->SetScore(9);
    chars[2]->Die();
    chars[2]->SetScore(7);
    gm().SetPlayerPosition();
    EXPECT_EQ(gm().PlayerPosition(), 3);  // a tie at 5 does not push the player down
}

TEST_F(MatchFlowTest, ABotDeathLeavingOnlyThePlayerIsAVictoryInTheSameFrame) {
    StartPlay();
    auto& chars = spawner().Characters();
    chars[1]->Die();
    chars[2]->Die();
    EXPECT_EQ(gm().State(), STATES::GAME);
    chars[3]->Die();
    EXPECT_EQ(gm().State(), STATES::GAMEOVER);
    EXPECT_TRUE(player().Died());  // the winner stops moving
    StepSeconds(GameManager::Constants().GameOverSuccessDisplayDelay + 0.05f);
    EXPECT_EQ(uim().references.GameOverText->text(), "VICTORY!");
}

TEST_F(MatchFlowTest, AfterThePlayersDeathNoLaterDeathTurnsItIntoVictory) {
    StartPlay();
    player().Die();
    for (size_t i = 1; i < spawner().Characters().size(); ++i)
        spawner().Characters()[i]->Die();
    StepSeconds(GameManager::Constants().GameOverDisplayDelay + 0.05f);
    EXPECT_EQ(uim().references.GameOverText->text(), "GAMEOVER");
}

}  // namespace
}  // namespace match
