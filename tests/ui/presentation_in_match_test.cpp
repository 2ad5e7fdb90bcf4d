// The presentation parts working together in the real match scene: the rig follows the player,
// every tag shows one of its two parts on the matching canvas, the ranking lists the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game_fixture.h"
#include "ui/follow_target.h"
#include "ui/off_screen_indicator.h"
#include "ui/ui_arrowhead.h"
#include "ui/ui_real_time_ranking.h"
#include "ui/ui_real_time_ranking_element.h"

namespace ui {
namespace {

using contestants::Character;

class PresentationInMatchTest : public testing_support::GameFixture {};

// Positions are compared with exact equality at three moments ten frames apart, so a rig that
// eased toward the player or trailed it by a frame would fail as soon as the player moves.
TEST_F(PresentationInMatchTest, RigKeepsThePlayerAtItsOffset) {
    StartPlay();
    // The cast gives null if the reference holds another type, and the assertion then ends the
    // test before the rig is dereferenced.
    auto* rig = dynamic_cast<FollowTarget*>(gm().references.FollowTarget);
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->Target(), &player().transform());
    for (int i = 0; i < 3; ++i) {
        StepFrames(10);
        EXPECT_EQ(rig->transform().position(),
                  player().transform().position() + rig->references.offset);
    }
}

TEST_F(PresentationInMatchTest, EveryTagShowsOnePartOnTheMatchingCanvas) {
    StartPlay();
    StepFrames(5);
    const engine::Transform& onCanvas = gm().references.OnscreenIndicatorCanvas->transform();
    const engine::Transform& offCanvas = gm().references.OffscreenIndicatorCanvas->transform();
    for (Character* c : spawner().Characters()) {
        auto* tag = dynamic_cast<UIArrowhead*>(c->Arrowhead());
        ASSERT_NE(tag, nullptr);
        const bool marker = tag->references.InsideScreenObject->activeSelf();
        const bool arrow = tag->references.OutsideScreenObject->activeSelf();
        // Exactly one part may be active: both shown or both hidden makes the two flags equal and
        // fails.
        EXPECT_NE(marker, arrow) << c->Pseudo();
        EXPECT_EQ(tag->transform().parent(), marker ? &onCanvas : &offCanvas) << c->Pseudo();
        // Checked even when the arrow is up, so the marker's name has to be filled in while the
        // marker is hidden.
        EXPECT_EQ(tag->references.InsideNameText->text(), c->Pseudo());
    }

    // The camera follows the player, so its marker is up and sits over its head on the screen.
    auto* own = dynamic_cast<UIArrowhead*>(player().Arrowhead());
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->references.InsideScreenObject->activeSelf());
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const engine::Vector3 feet = player().transform().position();
    const engine::Vector3 screenPoint =
        cam->WorldToScreenPoint(feet + engine::Vector3(0.0f, Character::kTagHeight, 0.0f));
    // Guards the comparison below: with a tag height near zero, a marker drawn at the feet would
    // pass it too.
    EXPECT_GT(screenPoint.y, cam->WorldToScreenPoint(feet).y + 20.0f);
    const engine::Vector3 marker = own->references.InsideScreenObject->transform().position();
    // The marker's world position is compared directly with screen pixels, which holds only while
    // one canvas unit is one pixel and both share an origin.
    EXPECT_NEAR(marker.x, screenPoint.x, 0.5f);
    EXPECT_NEAR(marker.y, screenPoint.y, 0.5f);
}

TEST_F(PresentationInMatchTest, RankingListsTheFieldBestFirst) {
    StartPlay();
    UIRealTimeRanking* ranking = uim().references.Ranking;
    ASSERT_NE(ranking, nullptr);
    // A local vector, so sorting it leaves the spawner's own order alone.
    std::vector<Character*> field = spawner().Characters();
    std::sort(field.begin(), field.end(),
              [](const Character* a, const Character* b) { return a->Score() > b->Score(); });

    // Either list may be the longer; 8 contestants and 5 rows would compare 5.
    const size_t shown = std::min(field.size(), ranking->rankingElements.size());
    for (size_t j = 0; j < shown; ++j) {
        const UIRealTimeRankingElement* row = ranking->rankingElements[j];
        EXPECT_TRUE(row->gameObject().activeSelf());
        // Equal scores may come in either order: compare the score part.
        const std::string text = row->scoreText->text();
        // For "12 - Player" the separator is found at index 2, leaving "12" to match against the
        // score.
        EXPECT_EQ(text.substr(0, text.find(" - ")), std::to_string(field[j]->Score())) << j;
    }
    bool playerInTop = false;
    for (size_t j = 0; j < shown; ++j)
        playerInTop |= ranking->rankingElements[j]->scoreText->text().ends_with(" - Player");
    // The separate player row stands in only when no compared row already names the player, so the
    // player is never listed twice or left out.
    EXPECT_EQ(ranking->localPlayerElement->gameObject().activeSelf(), !playerInTop);
}

}  // namespace
}  // namespace ui
