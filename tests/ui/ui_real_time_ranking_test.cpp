/*
 * Checks which contestants the live ranking lists, in what order, and with what text, colours and
 * sideways slide. ListedRanking feeds the ranking from a vector the test owns, and the fixture
 * builds rows and contestants by hand. Rows are filled in two ways: UpdateRanking takes a list
 * directly, while SetDirty rebuilds from Contestants() at once and leaves the ranking dirty for
 * one more rebuild in the next frame. Dead contestants drop out at a rebuild, but a death does not
 * start one. When there is nobody left to show, the rows keep their last state.
 */
#include "ui/ui_real_time_ranking.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "contestants/character.h"
#include "contestants/character_model.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "scene_fixture.h"
#include "ui/ui_real_time_ranking_default.h"
#include "ui/ui_real_time_ranking_element.h"

namespace ui {
namespace {

using contestants::Character;
using engine::Color;

// Reads its contestants from a list the test owns and counts its rebuilds.
class ListedRanking : public UIRealTimeRankingDefault {
public:
    // Holds plain pointers; the characters belong to the scene. Filling it rebuilds nothing until
    // SetDirty is called.
    std::vector<Character*> contestants;
    // Goes up once per rebuild, which lets a test tell a rebuild that changed nothing from no
    // rebuild at all.
    int conversions = 0;

    using UIRealTimeRankingDefault::ConvertToRanking;
    // Declaring this override alone would hide the base's overload that returns the ranks; the
    // using-declaration keeps it visible. The base still does the work, so counting does not alter
    // the result.
    void ConvertToRanking(const std::vector<Character*>& characters,
                          std::vector<GameRank>& ranks) override {
        ++conversions;
        UIRealTimeRankingDefault::ConvertToRanking(characters, ranks);
    }

protected:
    // The ranking reads its list through this hook whenever SetDirty rebuilds it, so a test can
    // change the vector between two rebuilds.
    const std::vector<Character*>& Contestants() const override { return contestants; }
};

// Provides rows, rankings and contestants, plus short readers for what a row shows.
class RankingTest : public testing_support::SceneFixture {
protected:
    // A row laid out like the HUD's: a content rectangle with a background and a text.
    UIRealTimeRankingElement& MakeRow(const std::string& name, engine::Transform* parent) {
        engine::GameObject& go = scene().CreateGameObject(name, parent);
        // The returned rectangle is not needed; the call is there so that the row has one under
        // its parent.
        engine::RectTransformOf(go);
        auto& row = go.AddComponent<UIRealTimeRankingElement>();
        engine::GameObject& content = scene().CreateGameObject("Content", &go.transform());
        row.contentTransform = &engine::RectTransformOf(content);
        row.backgroundImage = &content.AddComponent<engine::Image>();
        engine::GameObject& text = scene().CreateGameObject("Text", &content.transform());
        row.scoreText = &text.AddComponent<engine::Text>();
        return row;
    }

    // A ranking with `rows` top rows and the local player's extra row (gameRatio 0.5).
    ListedRanking& MakeRanking(int rows) {
        engine::GameObject& go = scene().CreateGameObject("Ranking");
        auto& ranking = go.AddComponent<ListedRanking>();
        for (int i = 0; i < rows; ++i)
            ranking.rankingElements.push_back(
                &MakeRow("Row" + std::to_string(i + 1), &go.transform()));
        // The extra row is kept apart from rankingElements, so it is never counted as one of the
        // top rows.
        ranking.localPlayerElement = &MakeRow("LocalPlayer", &go.transform());
        ranking.localPlayerElement->gameRatio = 0.5f;
        return ranking;
    }

    // A contestant as the spawner makes it; id 0 is the local player.
    Character& MakeContestant(int id, const std::string& pseudo, int score,
                              Color color = Color(0.2f, 0.4f, 0.6f, 1.0f)) {
        // Even id 0 is set up as a bot, yet the tests expect it to be treated as the local player:
        // the ranking goes by the id, not by who drives the character.
        engine::GameObject& go = scene().CreateGameObject(pseudo);
        auto& c = go.AddComponent<Character>();
        auto& model = scene().CreateGameObject("Model").AddComponent<contestants::CharacterModel>();
        match::Skins::SkinDatas look;
        look.Color = color;
        // Bots only: a local driver would ask for a match controller the test has none of.
        c.Init(id, true, look, pseudo, engine::Vector3(0.0f), model, nullptr);
        c.SetScore(score);
        return c;
    }

    static std::string RowText(const UIRealTimeRankingElement* row) {
        return row->scoreText->text();
    }
    static float RowX(const UIRealTimeRankingElement* row) {
        return row->contentTransform->anchoredPosition().x;
    }
    // Reads the row's own switch, whatever the state of its parents. A hidden row keeps its text,
    // so checking the text alone would not show that it is hidden.
    static bool Shown(const UIRealTimeRankingElement* row) {
        return row->gameObject().activeSelf();
    }
};

TEST_F(RankingTest, RowsShowTheLivingBestFirstAndHideTheRest) {
    ListedRanking& ranking = MakeRanking(4);
    // Given out of order on purpose, with the leader second, so that the rows can only be right if
    // the ranking sorts.
    std::vector<Character*> list = {&MakeContestant(1, "Ann", 15), &MakeContestant(0, "Player", 30),
                                    &MakeContestant(2, "Bob", 6)};
    ranking.UpdateRanking(list);

    const auto& rows = ranking.rankingElements;
    EXPECT_EQ(RowText(rows[0]), "30 - Player");
    EXPECT_EQ(RowText(rows[1]), "15 - Ann");
    EXPECT_EQ(RowText(rows[2]), "6 - Bob");
    for (int j = 0; j < 3; ++j)
        EXPECT_TRUE(Shown(rows[j])) << "row " << j + 1;
    // Three contestants for four rows: the row left over is switched off.
    EXPECT_FALSE(Shown(rows[3]));
    // The local player is among the top rows: no extra row.
    EXPECT_FALSE(Shown(ranking.localPlayerElement));

    // Offsets: score share minus 0.1 a place, over the -30..-60 slide of a top row.
    EXPECT_FLOAT_EQ(RowX(rows[0]), -60.0f);                    // 1
    // A top row sits at x = -30 - 30 * offset. Ann is second with 15 of the leader's 30 points, so
    // her offset is 15 / 30 - 0.1 = 0.4 and x is -42.
    EXPECT_FLOAT_EQ(RowX(rows[1]), -30.0f - 30.0f * 0.4f);     // 0.5 - 0.1
    // Third place takes off 0.2 from a share of 6 / 30, which is zero but for float rounding,
    // hence the tolerance.
    EXPECT_NEAR(RowX(rows[2]), -30.0f - 30.0f * 0.0f, 1e-4f);  // 0.2 - 0.2
    for (int j = 0; j < 3; ++j)
        EXPECT_FLOAT_EQ(rows[j]->gameRatio, 1.0f);
    // The spawner's list itself is left as it was.
    EXPECT_EQ(list[0]->Pseudo(), "Ann");
}

TEST_F(RankingTest, LocalPlayerBelowTheTopRowsGetsTheExtraRow) {
    ListedRanking& ranking = MakeRanking(4);
    std::vector<Character*> list;
    // One bot more than there are top rows, so the player is sixth and not merely the first one
    // left out. Its offset has to use its real place: five steps of 0.1, not four.
    const int bots[] = {100, 95, 90, 85, 80};
    for (int i = 0; i < 5; ++i)
        list.push_back(&MakeContestant(i + 1, "Bot" + std::to_string(i), bots[i]));
    list.push_back(&MakeContestant(0, "Player", 70));
    ranking.UpdateRanking(list);

    UIRealTimeRankingElement* extra = ranking.localPlayerElement;
    ASSERT_TRUE(Shown(extra));
    EXPECT_EQ(RowText(extra), "70 - Player");
    // 6th: 70 / 100 - 0.5 = 0.2, on the extra row's own slide (gameRatio 0.5 gives -20..-35).
    EXPECT_FLOAT_EQ(extra->gameRatio, 0.5f);
    // That is x = -23.
    EXPECT_NEAR(RowX(extra), -20.0f - 15.0f * 0.2f, 1e-4f);
    EXPECT_EQ(extra->scoreText->color(), Color::white());
    for (auto* row : ranking.rankingElements)
        EXPECT_NE(RowText(row), "70 - Player");
}

// With a leader on 0 the score share would be 0 / 0. It has to count as 0, or the offsets would be
// NaN; the places below then give -0.1 and -0.2, which clamp to 0, so every row stands at -30.
TEST_F(RankingTest, LeaderWithNoPointsPutsEveryRowAtTheNearEnd) {
    ListedRanking& ranking = MakeRanking(3);
    ranking.UpdateRanking({&MakeContestant(0, "Player", 0), &MakeContestant(1, "Ann", 0),
                           &MakeContestant(2, "Bob", 0)});
    for (auto* row : ranking.rankingElements) {
        EXPECT_TRUE(Shown(row));
        EXPECT_FLOAT_EQ(RowX(row), -30.0f);
    }
}

TEST_F(RankingTest, RowsReadScoreAndNameInWhiteWithTheContestantsColourBeside) {
    const Color red(1, 0, 0, 1), green(0, 1, 0, 1), yellow(1, 0.9f, 0.2f, 1);
    // Converting needs no rows, so a bare component is enough here.
    auto& converter =
        scene().CreateGameObject("Converter").AddComponent<UIRealTimeRankingDefault>();
    // Bob, with 7, comes out before the player with 12: the conversion keeps the order it is
    // given, and sorting happens before it, in UpdateRanking.
    const auto ranks = converter.ConvertToRanking(
        {&MakeContestant(3, "Bob", 7, red), &MakeContestant(0, "Player", 12, green)});
    ASSERT_EQ(ranks.size(), 2u);

    EXPECT_EQ(ranks[0].content, "7 - Bob");
    EXPECT_EQ(ranks[0].points, 7);
    EXPECT_FALSE(ranks[0].isLocalPlayer);
    EXPECT_EQ(ranks[0].textColor, Color::white());
    EXPECT_EQ(ranks[0].swatchColor, red);
    EXPECT_EQ(ranks[0].backgroundColor, UIRealTimeRankingDefault::testBGBot);

    // The local player's row: its own colour, darkened (hue kept) until white reads on it.
    EXPECT_EQ(ranks[1].content, "12 - Player");
    EXPECT_TRUE(ranks[1].isLocalPlayer);
    EXPECT_EQ(ranks[1].textColor, Color::white());
    EXPECT_EQ(ranks[1].swatchColor, green);
    EXPECT_EQ(ranks[1].backgroundColor, UIRealTimeRankingDefault::RowShade(green));
    // Pure green and white are far too light for white text, red falls just short, and the last
    // colour is dark enough already.
    for (const Color look : {red, green, yellow, Color::white(), Color(0.1f, 0.1f, 0.4f, 1)}) {
        const Color shade = UIRealTimeRankingDefault::RowShade(look);
        EXPECT_EQ(shade.a, 1.0f);
        EXPECT_LE(shade.r, look.r);
        // Approximate relative luminance, using a plain 2.2 power. Contrast with white is 1.05 /
        // (luminance + 0.05), so 4.5 allows a luminance of about 0.183 at most. Green alone has
        // 0.715, a contrast of only 1.4, and must be darkened a good deal.
        const float lin = 0.2126f * std::pow(shade.r, 2.2f) + 0.7152f * std::pow(shade.g, 2.2f) +
                          0.0722f * std::pow(shade.b, 2.2f);
        EXPECT_GE(1.05f / (lin + 0.05f), 4.5f);
    }
    // A dark look is left as it is.
    EXPECT_EQ(UIRealTimeRankingDefault::RowShade(Color(0.1f, 0.1f, 0.4f, 1)),
              Color(0.1f, 0.1f, 0.4f, 1));

    // The rows take all three colours.
    ListedRanking& ranking = MakeRanking(2);
    // MakeRow gives its rows no swatch, so it is added here; the other tests show that a row also
    // works without one.
    ranking.rankingElements[0]->swatchImage =
        &scene().CreateGameObject("Swatch").AddComponent<engine::Image>();
    ranking.UpdateRanking({&MakeContestant(4, "Cid", 9, red)});
    EXPECT_EQ(ranking.rankingElements[0]->scoreText->color(), Color::white());
    EXPECT_EQ(ranking.rankingElements[0]->swatchImage->color(), red);
    EXPECT_EQ(ranking.rankingElements[0]->backgroundImage->color(),
              UIRealTimeRankingDefault::testBGBot);
}

TEST_F(RankingTest, ScoreChangeRebuildsAtOnceAndAgainAfterTheFrame) {
    ListedRanking& ranking = MakeRanking(3);
    ranking.contestants = {&MakeContestant(0, "Player", 3), &MakeContestant(1, "Ann", 5)};
    StepFrames(1);
    EXPECT_EQ(ranking.conversions, 0) << "nothing rebuilds without a score change";

    ranking.SetDirty();
    EXPECT_EQ(ranking.conversions, 1);
    EXPECT_EQ(RowText(ranking.rankingElements[0]), "5 - Ann");
    // No SetDirty follows this change. It is picked up only because the first call left the
    // ranking dirty for the coming frame.
    ranking.contestants[0]->SetScore(8);  // a later update in the same frame
    StepFrames(1);
    EXPECT_EQ(ranking.conversions, 2);
    EXPECT_EQ(RowText(ranking.rankingElements[0]), "8 - Player");
    EXPECT_FALSE(ranking.isDirty());
    // The frame's rebuild cleared the flag, so further frames add no conversions: two in all, one
    // at once and one after.
    StepFrames(2);
    EXPECT_EQ(ranking.conversions, 2);
}

TEST_F(RankingTest, DeadContestantStaysListedUntilTheNextScoreChange) {
    ListedRanking& ranking = MakeRanking(3);
    Character& ann = MakeContestant(1, "Ann", 9);
    ranking.contestants = {&MakeContestant(0, "Player", 4), &ann, &MakeContestant(2, "Bob", 2)};
    ranking.SetDirty();
    StepFrames(1);

    // Ann stays in the list the test owns; it is the ranking that has to leave her out when it
    // next rebuilds.
    ann.Die();
    StepFrames(3);
    EXPECT_EQ(RowText(ranking.rankingElements[0]), "9 - Ann") << "a death alone rebuilds nothing";
    EXPECT_TRUE(Shown(ranking.rankingElements[2]));

    ranking.SetDirty();
    // The living move up a place each, so the third row has nobody left and is switched off.
    EXPECT_EQ(RowText(ranking.rankingElements[0]), "4 - Player");
    EXPECT_EQ(RowText(ranking.rankingElements[1]), "2 - Bob");
    EXPECT_FALSE(Shown(ranking.rankingElements[2]));
}

TEST_F(RankingTest, DeadLocalPlayerKeepsItsLastExtraRowAndNoLiveOneChangesNothing) {
    ListedRanking& ranking = MakeRanking(1);
    // With a single top row, taken by Bob, the player is third and gets the extra row.
    Character& player = MakeContestant(0, "Player", 10);
    Character& ann = MakeContestant(1, "Ann", 20);
    ranking.contestants = {&player, &ann, &MakeContestant(2, "Bob", 30)};
    ranking.SetDirty();
    UIRealTimeRankingElement* extra = ranking.localPlayerElement;
    ASSERT_TRUE(Shown(extra));
    // Here the offset is 10 / 30 - 0.2, about 0.133, so x is about -22. Worked out afresh against
    // Ann's 40 it would be about -20.75, so an equal x later proves the row was left alone.
    const float x = RowX(extra);

    player.Die();
    ann.SetScore(40);
    ranking.SetDirty();
    EXPECT_EQ(RowText(ranking.rankingElements[0]), "40 - Ann");
    EXPECT_TRUE(Shown(extra));
    EXPECT_EQ(RowText(extra), "10 - Player");
    EXPECT_FLOAT_EQ(RowX(extra), x);

    // Everybody gone: every row keeps what it showed.
    for (Character* c : ranking.contestants)
        c->Die();
    // All dead and an empty list are two ways to have nobody to rank. Both leave the rows as they
    // were, with no division by a missing leader's score.
    ranking.SetDirty();
    ranking.UpdateRanking({});
    EXPECT_EQ(RowText(ranking.rankingElements[0]), "40 - Ann");
    EXPECT_TRUE(Shown(ranking.rankingElements[0]));
    EXPECT_EQ(RowText(extra), "10 - Player");
}

TEST_F(RankingTest, OffsetSlidesBetweenTheEndsOfTheRowsRange) {
    UIRealTimeRankingElement& row = MakeRow("Row", nullptr);
    struct Case {
        float gameRatio, offsetPercent, x;
    };
    // The near end is -10 - 20 * ratio and the far end -10 - 50 * ratio, with the offset sliding
    // between them. A ratio of 0.5 gives -20 and -35; a ratio of 0 puts both ends at -10. Both
    // inputs are held to 0..1, so an offset of 2 ends where 1 does.
    const Case cases[] = {
        {1.0f, 1.0f, -60.0f},
        {1.0f, 0.0f, -30.0f},
        {1.0f, 0.5f, -45.0f},
        {1.0f, 2.0f, -60.0f},
        {1.0f, -0.3f, -30.0f},
        // At 0 the content never moves; the ratio is clamped like the offset.
        {0.0f, 0.7f, -10.0f},
        {-1.0f, 1.0f, -10.0f},
        {3.0f, 1.0f, -60.0f},
        {0.5f, 1.0f, -35.0f},
    };
    for (const Case& c : cases) {
        // One row serves all cases: SetOffset places the content from scratch, so nothing carries
        // over from the case before.
        row.gameRatio = c.gameRatio;
        row.SetOffset(c.offsetPercent);
        EXPECT_FLOAT_EQ(RowX(&row), c.x) << c.gameRatio << " / " << c.offsetPercent;
        EXPECT_FLOAT_EQ(row.contentTransform->anchoredPosition().y, 0.0f);
    }
}

}  // namespace
}  // namespace ui
