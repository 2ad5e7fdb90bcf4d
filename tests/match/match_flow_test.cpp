/*
 * Plays whole matches through the real scene and checks the path from the home screen through play
 * to the game over, with the screens, rank, best score and camera that follow it. A test usually
 * calls Start for a new match, steps frames until the spawner has set up the field, enters play
 * with StartPlay and then causes scores, cuts or deaths directly on the characters. The settings
 * store outlives Start, which lets a test stand for several launches in a row. Results on screen
 * come after a delay, so tests step past it before they look.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <string>

#include <cstdlib>
#include <filesystem>

#include "app/player_data_template.h"
#include "contestants/character_hair.h"
#include "contestants/player_controller.h"
#include "engine/data/settings_store.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/render/tube_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game_fixture.h"
#include "items/scoring.h"
#include "match/object_pool.h"
#include "match/pool_manager.h"
#include "services/analytics.h"
#include "ui/ui_manager.h"

namespace match {
namespace {

using STATES = GameManager::STATES;
using testing_support::GameFixture;

class MatchFlowTest : public GameFixture {};

// The set-up is spread over the first frame: before it there are no characters and the loading
// overlay is up, after it the field is complete and the overlay is gone.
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
    // Each strand starts with 10 hairs, and a bot's head start adds 5 for each point: a score of 3
    // gives 10 + 5 * 3 = 25.
    EXPECT_EQ(player().GetCharacterHair()->hairList()[0].size(), 10u);
    // Bots take a head start of score and hair once their hair exists.
    for (auto* c : spawner().Characters())
        EXPECT_EQ(c->GetCharacterHair()->hairList()[0].size(),
                  10u + 5u * static_cast<size_t>(c->Score()));
}

TEST_F(MatchFlowTest, TheRimIsAClosedRingRaisedAboveTheFloorAndShrinksOnlyInPlay) {
    const auto& points = gm().references.GroundTube->points();
    const int n = GameManager::Constants().MapCornerCount;
    // One point more than there are corners, since the first is repeated at the end to close the
    // ring.
    ASSERT_EQ(points.size(), static_cast<size_t>(n) + 1);
    EXPECT_EQ(points.front(), points.back());
    EXPECT_NEAR(points[0].x, 100.0f, 1e-3);
    EXPECT_FLOAT_EQ(points[0].y, 1.4f);
    // Time spent at home must not shrink the map.
    StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(gm().MapSize(), 100.0f);

    StartPlay();
    // Read after StartPlay, because the map may already have shrunk a little by then.
    const float before = gm().MapSize();
    StepSeconds(4.0f);
    // Four seconds of play take off one unit, a quarter of a unit each second.
    EXPECT_NEAR(gm().MapSize(), before - 1.0f, 0.05f);
    // Multiplying by (1, 0, 1) drops the height, so the length is the corner's flat distance from
    // the centre. This ties the drawn rim to the size the rules use.
    EXPECT_NEAR(glm::length(gm().references.GroundTube->points()[3] * engine::Vector3(1, 0, 1)),
                gm().MapSize(), 1e-3);
}

TEST_F(MatchFlowTest, TapStartsTheSwingAndASecondTapDoesNotEnterPlayTwice) {
    StepFrames(1);
    // This match's bots lay their head-start hair next to the player; the screens are the
    // point here, so the scissors keep the player alive through them.
    gm().Player()->AddScissors();
    // The count runs on through the whole process, so only its growth during this test means
    // something.
    const int started = services::Analytics::startedCount();
    Tap();
    StepFrames(2);
    EXPECT_EQ(gm().State(), STATES::HOME);  // the swing takes CamHomeAnimDuration
    Tap();
    StepSeconds(0.6f);
    EXPECT_EQ(gm().State(), STATES::GAME);
    EXPECT_EQ(services::Analytics::startedCount() - started, 2);
    EXPECT_TRUE(uim().references.Game->activeSelf());
    EXPECT_FALSE(uim().references.Home->activeSelf());
    EXPECT_TRUE(gm().references.OnscreenIndicatorCanvas->enabled());
}

// With no input the player still moves: it must gain more than 2 units along z in 10 frames and
// hardly drift sideways.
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
    // The extra 0.05 s lands just after the panel appears and well before its button unlocks, so
    // both stages can be seen.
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

// The first match ends in defeat with 2 points against an empty store, so 2 is written. The second
// only equals it.
TEST_F(MatchFlowTest, BestScoreIsWrittenOnlyWhenBeatenAndAlsoOnDefeat) {
    StartPlay();
    player().AddScore();
    player().AddScore();
    player().Die();
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("best_score"), 2);

    // Start keeps the store, so the new home screen shows the score of the match before.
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

// A child process holds the database lock while the match ends. The write of the new best is
// refused, the value stays pending in memory, and the quit handler writes it once the child has
// let go. The order matters: the lock must be held before the player dies and gone before the
// quit.
TEST_F(MatchFlowTest, ANewBestRefusedByALockAtGameOverIsWrittenAtQuit) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the X's in place, which is why the path is a writable string.
    std::string folder = (fs::temp_directory_path() / "ta-best-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    engine::SettingsStore& store = engine::SettingsStore::Instance();
    ASSERT_TRUE(engine::SettingsStore::Open(folder));
    // Keeps the wait for the lock short, so the refused write gives up quickly.
    store.SetBusyTimeout(100);
    // An old best of 1, which the 3 points scored below beat.
    store.SetInt("best_score", 1);
    Start();
    StepFrames(1);
    EXPECT_NE(scene().Find(app::PlayerDataTemplate::kObjectName), nullptr);

    StartPlay();
    for (int i = 0; i < 3; ++i)
        player().AddScore();
    // Another process takes the store's lock just before the game over and keeps it.
    int up[2];
    int down[2];
    ASSERT_EQ(pipe(up), 0);
    ASSERT_EQ(pipe(down), 0);
    // Copied now, because the path is still needed after the store is closed.
    const std::string file = store.path();
    const pid_t holder = fork();
    if (holder == 0) {
        // The child opens a connection of its own, as a SQLite connection must not be carried
        // across a fork. It leaves through _exit, so it does not run the exit handlers or flush
        // the output buffers copied from the test process.
        sqlite3* db = nullptr;
        char c = 'r';
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK ||
            write(up[1], &c, 1) != 1)
            _exit(3);
        (void)read(down[0], &c, 1);
        _exit(0);
    }
    ASSERT_GT(holder, 0);
    char c = 0;
    // Blocks until the child's byte arrives, which it sends only after BEGIN EXCLUSIVE has
    // succeeded.
    ASSERT_EQ(read(up[0], &c, 1), 1);
    player().Die();
    // The store already answers with the new value although it has not reached the file.
    EXPECT_EQ(store.GetInt("best_score"), 3);
    EXPECT_TRUE(store.HasPending());

    ASSERT_EQ(write(down[1], &c, 1), 1);
    int status = 0;
    // The child's transaction, and the lock with it, ends with its process, so the quit below
    // finds the file free.
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    for (int fd : {up[0], up[1], down[0], down[1]})
        close(fd);
    eng().RaiseApplicationQuit();
    EXPECT_FALSE(store.HasPending());

    // The store is shared with the other tests, so it is closed and gets its usual timeout back.
    store.Close();
    store.SetBusyTimeout(engine::SettingsStore::kBusyTimeoutMs);
    {
        // A separate store reads the file afresh, which proves that the value is on disk and not
        // only in the first store's memory. The block closes it before the folder is removed.
        engine::SettingsStore reopened;
        ASSERT_TRUE(reopened.OpenFile(file));
        EXPECT_EQ(reopened.GetInt("best_score"), 3);
        EXPECT_EQ(reopened.GetString("0"), "Player");  // the player data saved on quit too
    }
    fs::remove_all(folder);
}

// The second variant overwrites the 1 left by the first. In both the bad value counts as 0 and the
// home screen shows no best, so a single point is a new best and replaces it.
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
    // Dead, but its 7 still counts. With 9 and 7 above the player's 5, and another 5 level with
    // it, the player is third.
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
    // Two of three rivals are dead, so the match must still be running.
    EXPECT_EQ(gm().State(), STATES::GAME);
    chars[3]->Die();
    EXPECT_EQ(gm().State(), STATES::GAMEOVER);
    EXPECT_TRUE(player().Died());  // the winner stops moving
    StepSeconds(GameManager::Constants().GameOverSuccessDisplayDelay + 0.05f);
    EXPECT_EQ(uim().references.GameOverText->text(), "VICTORY!");
}

// The game-over panel tells how the match ended: who the player died on and its place, beside
// the rank by score.
TEST_F(MatchFlowTest, GameOverTellsThePlaceAndWhoThePlayerDiedOn) {
    struct Case {
        const char* name;
        int botsDeadFirst;
        bool onHair, win;
        const char* title;
        const char* place;
    };
    // The place is the number of rivals still alive plus one: with two of three dead before the
    // player, 1 + 1 gives 2nd place.
    const Case cases[] = {
        {"killed on a rival's hair with all three alive", 0, true, false, "GAMEOVER", "4th place"},
        {"killed on hair with one rival left", 2, true, false, "GAMEOVER", "2nd place"},
        {"a fall of its own", 1, false, false, "GAMEOVER", "3rd place"},
        {"the last one standing", 3, false, true, "VICTORY!", "1st place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        StartPlay();
        const auto& all = spawner().Characters();
        // Bots die from the end of the list, so the killer at index 1 is still alive whenever the
        // player dies. Only the winning case kills all three, and it needs no killer.
        for (int i = 0; i < c.botsDeadFirst; ++i)
            all[static_cast<size_t>(all.size() - 1 - static_cast<size_t>(i))]->Die();
        contestants::Character* killer = all[1];
        // In the winning case the last bot's death has already ended the match.
        if (!c.win)
            player().Die(c.onHair ? killer : nullptr);
        // The longer of the two delays, so that one wait serves both victory and defeat.
        StepSeconds(std::max(GameManager::Constants().GameOverDisplayDelay,
                             GameManager::Constants().GameOverSuccessDisplayDelay) +
                    0.05f);
        const auto& r = uim().references;
        ASSERT_TRUE(r.GameOver->activeSelf());
        EXPECT_EQ(r.GameOverText->text(), c.title);
        // The rank is taken from the game manager because the bots' scores vary, while the place
        // is fixed by the case.
        const std::string rank = "#" + std::to_string(gm().PlayerPosition()) + " by score";
        EXPECT_EQ(r.GameOverPositionText->text(), std::string(c.place) + " \u00b7 " + rank);
        const std::string cause = c.win      ? "Last one standing"
                                  : c.onHair ? "Out on " + killer->Pseudo() + "'s hair"
                                             : "Out";
        EXPECT_EQ(r.GameOverCauseText->text(), cause);
    }
    // 11 and 113 take "th" in spite of their last digits, so the last two digits decide; 22
    // follows its last digit.
    EXPECT_EQ(ui::UIManager::Ordinal(11), "11th");
    EXPECT_EQ(ui::UIManager::Ordinal(22), "22nd");
    EXPECT_EQ(ui::UIManager::Ordinal(113), "113th");
}

// A short line tells who went out and on whose hair; the player's pick-ups pop up over it.
TEST_F(MatchFlowTest, FeedbackTellsWhoWentOutAndPopsThePlayersScore) {
    StartPlay();
    const auto& all = spawner().Characters();
    const engine::Text* notice = uim().references.NoticeText;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "");
    all[2]->Die(all[1]);
    EXPECT_EQ(notice->text(), all[2]->Pseudo() + " is out on " + all[1]->Pseudo() + "'s hair");
    // When the hair is the player's own, the notice leaves out whose it was.
    all[3]->Die(&player());
    EXPECT_EQ(notice->text(), all[3]->Pseudo() + " is out!");
    StepSeconds(ui::UIManager::kNoticeDuration + 0.1f);
    EXPECT_EQ(notice->text(), "");

    // Collects the texts of the popups now showing. The pool keeps finished ones as inactive
    // objects, so those have to be passed over.
    auto popups = [&] {
        std::vector<std::string> shown;
        for (const auto& go : match::PoolManager::Instance()->references.ScoringPool->pool())
            if (go->activeSelf())
                shown.push_back(go->GetComponent<items::Scoring>()->references.Text->text());
        return shown;
    };
    EXPECT_TRUE(popups().empty());
    all[1]->AddScore();  // a rival's pick-up: no popup
    EXPECT_TRUE(popups().empty());
    player().AddScore();
    EXPECT_EQ(popups(), std::vector<std::string>{"+1"});

    // The player's blades cutting a rival: what the rival lost pops up over it, in its sign.
    contestants::Character& rival = *all[1];
    const auto& strand = rival.GetCharacterHair()->hairList()[0];
    ASSERT_GT(strand.size(), 4u);
    // Saved before the cut, which lowers the score and shortens the strand.
    const int before = rival.Score();
    ASSERT_GT(before, 0);
    rival.Cut(*strand[strand.size() / 2], &player());
    ASSERT_LT(rival.Score(), before);
    const std::vector<std::string> shown = popups();
    // Searches the list because the "+1" from before may still be showing. The difference is
    // negative and brings its own sign: from 6 down to 4 reads "-2".
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::to_string(rival.Score() - before)),
              shown.end());
}

// The how-to-play hint shows on the home screen until a first match has been played, across
// launches (the store is kept between Start calls).
TEST_F(MatchFlowTest, TheHintShowsUntilAFirstMatchIsPlayed) {
    StepFrames(2);
    ASSERT_NE(uim().references.Hint, nullptr);
    EXPECT_TRUE(uim().references.Hint->activeSelf());
    Start();  // a launch that never left home
    StepFrames(2);
    EXPECT_TRUE(uim().references.Hint->activeSelf());
    // Entering play is enough to retire the hint; the match is not finished here.
    StartPlay();
    Start();
    StepFrames(2);
    EXPECT_TRUE(uim().references.Home->activeSelf());
    EXPECT_FALSE(uim().references.Hint->activeSelf());
}

// Once the player is dead the result stands, even when every rival dies before the panel is shown.
TEST_F(MatchFlowTest, AfterThePlayersDeathNoLaterDeathTurnsItIntoVictory) {
    StartPlay();
    player().Die();
    for (size_t i = 1; i < spawner().Characters().size(); ++i)
        spawner().Characters()[i]->Die();
    StepSeconds(GameManager::Constants().GameOverDisplayDelay + 0.05f);
    EXPECT_EQ(uim().references.GameOverText->text(), "GAMEOVER");
}

// Ctrl is a common desktop key: it must not kill the player of a release build.
TEST_F(MatchFlowTest, TheTestingKeysWorkOnlyWhenAllowed) {
    // The flag is static, so its value is saved here and put back at the end for the other tests.
    const bool saved = contestants::PlayerController::testKeys;
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "test keys on" : "test keys off");
        contestants::PlayerController::testKeys = allowed;
        Start();
        StartPlay();
        auto& script = eng().GetSystem<engine::InputSystem>()->script();
        // Scripted for the coming frame; two frames are stepped so that the press has been handled
        // when the result is checked.
        script.KeyPress(engine::Time::frameCount() + 1, engine::KeyCode::LeftShift);
        StepFrames(2);
        // Shift gives the player scissors and Ctrl kills it, and both must do nothing while the
        // keys are not allowed.
        EXPECT_EQ(player().ScissorsEffect(), allowed);
        script.KeyPress(engine::Time::frameCount() + 1, engine::KeyCode::LeftControl);
        StepFrames(2);
        EXPECT_EQ(player().Died(), allowed);
        EXPECT_EQ(gm().State() == STATES::GAMEOVER, allowed);
    }
    contestants::PlayerController::testKeys = saved;
}

// The death comes first, then the count of the living: dying with one rival left is no victory.
TEST_F(MatchFlowTest, ThePlayerDyingWithOneRivalLeftIsADefeat) {
    StartPlay();
    const auto& all = spawner().Characters();
    // Starts at 2 so that the bot at index 1 stays alive.
    for (size_t i = 2; i < all.size(); ++i)
        all[i]->Die();
    ASSERT_EQ(gm().State(), STATES::GAME);
    player().Die();
    StepSeconds(GameManager::Constants().GameOverDisplayDelay + 0.05f);
    EXPECT_EQ(uim().references.GameOverText->text(), "GAMEOVER");
}

// The camera backs away (toward local -z) as the score grows, only after its delay, and each
// new score starts the wait again.
TEST_F(MatchFlowTest, TheCameraPullsBackAfterItsDelayInProportionToTheScore) {
    const Constants& c = GameManager::Constants();
    StartPlay();
    engine::Transform& cam = engine::Camera::main()->transform();
    ASSERT_FLOAT_EQ(cam.localPosition().z, 0.0f);
    for (int i = 0; i < c.DezoomScoreMax / 2; ++i)
        player().AddScore();
    StepSeconds(c.CamDezoomAnimDelay - 0.1f);
    // Half the maximum score is reached, but the camera must not move until the delay has passed.
    EXPECT_FLOAT_EQ(cam.localPosition().z, 0.0f) << "still waiting";
    player().AddScore();  // a new score: the wait starts over
    StepSeconds(c.CamDezoomAnimDelay - 0.1f);
    // Nearly two delays have passed since the first points. Had the new point not restarted the
    // wait, the camera would already be moving.
    EXPECT_FLOAT_EQ(cam.localPosition().z, 0.0f) << "waiting again";
    // The 0.1 s still missing from the delay, then the whole movement, then a margin.
    StepSeconds(0.1f + c.CamDezoomAnimDuration + 0.1f);
    // The pull-back is the score's share of the maximum: with a maximum of 100, 51 points would
    // give 0.51 of the full distance.
    const float t = static_cast<float>(player().Score()) / static_cast<float>(c.DezoomScoreMax);
    EXPECT_NEAR(cam.localPosition().z, -c.CamDezoomDistanceMax * t, 1e-3f);
}

}  // namespace
}  // namespace match
