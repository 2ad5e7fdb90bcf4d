#include "match/game_manager_template.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "scene_fixture.h"

namespace match {
namespace {

class GameManagerTemplateTest : public testing_support::SceneFixture {};

TEST_F(GameManagerTemplateTest, FlagsAreSetOnceAndInitStartsThemOver) {
    engine::GameObject& go = scene().CreateGameObject("GameManagerTemplate");
    auto& gmt = go.AddComponent<GameManagerTemplate>();
    EXPECT_EQ(GameManagerTemplate::Instance(), &gmt);  // published at creation
    EXPECT_FALSE(gmt.HasGameInit);
    StepFrames(1);
    EXPECT_TRUE(gmt.HasGameInit);  // the first start initialises
    EXPECT_FALSE(gmt.HasGameStarted);

    gmt.GameStart();
    gmt.GameEnd();
    gmt.GameStart();
    EXPECT_TRUE(gmt.HasGameStarted);
    EXPECT_TRUE(gmt.HasGameEnded);
    // Already initialised: a further init keeps the match where it is.
    gmt.GameInit();
    EXPECT_TRUE(gmt.HasGameStarted);
    EXPECT_TRUE(gmt.HasGameEnded);
    // Once the init flag is cleared, init starts over.
    gmt.HasGameInit = false;
    gmt.GameInit();
    EXPECT_TRUE(gmt.HasGameInit);
    EXPECT_FALSE(gmt.HasGameStarted);
    EXPECT_FALSE(gmt.HasGameEnded);

    scene().DestroyImmediate(go);
    EXPECT_EQ(GameManagerTemplate::Instance(), nullptr);
}

}  // namespace
}  // namespace match
