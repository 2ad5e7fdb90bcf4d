// What a new player meets in the first seconds: nobody dies of where the match put them, the
// player's look is the player's alone, and a cut rival's badge tells its new score.
#include <gtest/gtest.h>

#include "contestants/bot_controller.h"
#include "contestants/character_hair.h"
#include "contestants/hair.h"
#include "engine/ui/text.h"
#include "game_fixture.h"
#include "ui/ui_arrowhead.h"

namespace match {
namespace {

using contestants::BotController;
using contestants::Character;
using testing_support::GameFixture;

class FairStartTest : public GameFixture {
protected:
    float HorizontalDistance(const engine::Vector3& a, const engine::Vector3& b) {
        return std::hypot(a.x - b.x, a.z - b.z);
    }
};

// The seeds are many draws of spots and head starts of up to 49 points (about 120 units of hair a
// strand); laid straight back, several of them crossed a rival's spot.
TEST_F(FairStartTest, HeadStartsLieCoiledClearOfEveryRivalAndKeepTheirLength) {
    const Constants& c = GameManager::Constants();
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Start(seed);
        StepFrames(2);
        const auto& all = spawner().Characters();
        ASSERT_EQ(all.size(), static_cast<size_t>(c.PlayerCount));
        for (const Character* bot : all) {
            if (!bot->IsIA())
                continue;
            const size_t laid = bot->GetCharacterHair()->hairList()[0].size() -
                                static_cast<size_t>(bot->Score() * c.CollectableHairCount);
            for (const auto& strand : bot->GetCharacterHair()->hairList()) {
                EXPECT_EQ(strand.size(), laid + static_cast<size_t>(bot->Score()) *
                                                    static_cast<size_t>(c.CollectableHairCount));
                for (const contestants::Hair* h : strand)
                    for (const Character* other : all) {
                        if (other == bot)
                            continue;
                        ASSERT_GE(HorizontalDistance(h->transform().position(),
                                                     other->transform().position()),
                                  BotController::kHeadStartClearance - 0.5f)
                            << "bot " << bot->PlayerID() << " near " << other->PlayerID();
                    }
            }
        }
        StartPlay();
        StepSeconds(2.0f);
        for (const Character* ch : all)
            EXPECT_FALSE(ch->Died()) << ch->PlayerID() << " died in the first 2 s";
    }
}

// The catalogue's forced look is the player's, and nobody else's.
TEST_F(FairStartTest, ThePlayerWearsTheForcedLookAndNoBotWearsIt) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Start(seed);
        StepFrames(1);
        const Character& p = player();
        EXPECT_TRUE(p.SkinData().ForceColor);
        for (const Character* bot : spawner().Characters())
            if (bot != &p) {
                EXPECT_NE(bot->SkinData().Color, p.SkinData().Color) << bot->PlayerID();
            }
    }
}

TEST_F(FairStartTest, ACutRivalsBadgeTellsItsScoreAfterTheCut) {
    StepFrames(2);
    StartPlay();
    Character* bot = nullptr;
    for (Character* ch : spawner().Characters())
        if (ch->IsIA() && ch->GetCharacterHair()->hairList()[0].size() > 12)
            bot = ch;
    ASSERT_NE(bot, nullptr);
    bot->Cut(*bot->GetCharacterHair()->hairList()[0][8], &player());
    const auto* tag = dynamic_cast<const ui::UIArrowhead*>(bot->Arrowhead());
    ASSERT_NE(tag, nullptr);
    const engine::Text* count = tag->references.InsideMinionCount;
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), std::to_string(bot->Score()));
}

}  // namespace
}  // namespace match
