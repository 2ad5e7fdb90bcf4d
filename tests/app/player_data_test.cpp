/*
 * Checks two parts that persist through one shared settings store: a player record holding a
 * nickname and best score, and a colour manager holding a chosen index. The tests seed or clear
 * the store, create the object, then compare its state with the raw keys, so that reading and
 * writing are checked apart. Since the store is reached through a single instance, it is emptied
 * around each test and again inside the table-driven loops. The colour fixture derives from the
 * record's fixture to share that clearing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "app/color_manager.h"
#include "app/player_data_template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/settings_store.h"
#include "scene_fixture.h"

namespace app {
namespace {

engine::SettingsStore& Store() {
    return engine::SettingsStore::Instance();
}

class PlayerDataTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        // Emptied before the base set-up, so that anything reading settings there finds no
        // leftovers.
        Store().DeleteAll();
        SceneFixture::SetUp();
    }
    void TearDown() override { Store().DeleteAll(); }

    size_t RecordObjects() const {
        size_t n = 0;
        // Counts by name among the scene's roots instead of calling Instance(), which could itself
        // create the record being counted.
        for (engine::GameObject* go : _engine->activeScene().GetRootGameObjects())
            n += go->name() == PlayerDataTemplate::kObjectName;
        return n;
    }
};

TEST_F(PlayerDataTest, TheFirstReadMakesOneRecordAndLaterReadsReuseItWithoutLoading) {
    PlayerDataTemplate& first = PlayerDataTemplate::Instance();
    EXPECT_EQ(first.Nickname, "Player");
    EXPECT_EQ(first.BestScore, 0);
    EXPECT_EQ(RecordObjects(), 1u);
    EXPECT_FALSE(Store().HasKey("0"));  // reading writes nothing

    // Changes the store behind the live record: a reload on the next Instance() would turn the
    // nickname into "Zed".
    Store().SetString("0", "Zed");
    Store().SetInt("1", 12);
    EXPECT_EQ(&PlayerDataTemplate::Instance(), &first);
    EXPECT_EQ(first.Nickname, "Player");
    EXPECT_EQ(RecordObjects(), 1u);

    // It survives a scene load, still the one record.
    eng().scenes().LoadScene(0);
    StepFrames(2);
    EXPECT_EQ(&PlayerDataTemplate::Instance(), &first);
    EXPECT_EQ(RecordObjects(), 1u);
}

TEST_F(PlayerDataTest, LoadsTheStoredValuesAndFallsBackOnAbsentOrMistypedOnes) {
    struct Case {
        const char* name;
        std::optional<std::string> nickname;  // stored under "0"
        std::optional<int> best;              // stored under "1"
        bool mistyped;                        // "1" holds a string instead
        std::string wantNickname;
        int wantBest;
    };
    const Case cases[] = {
        {"both", "Ana", 42, false, "Ana", 42},
        {"none", std::nullopt, std::nullopt, false, "Player", 0},
        {"empty nickname", "", 3, false, "", 3},
        {"best score of the wrong type", "Bo", std::nullopt, true, "Bo", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store().DeleteAll();
        if (c.nickname)
            Store().SetString("0", *c.nickname);
        if (c.best)
            Store().SetInt("1", *c.best);
        // `best` is unset in this case, so "1" holds only the string. The score falls back to 0
        // while the nickname "Bo" must still load.
        if (c.mistyped)
            Store().SetString("1", "lots");
        // A live record ignores later store changes, so each case needs a new engine after seeding
        // to get a freshly loaded record.
        MakeEngine();
        const PlayerDataTemplate& record = PlayerDataTemplate::Instance();
        EXPECT_EQ(record.Nickname, c.wantNickname);
        EXPECT_EQ(record.BestScore, c.wantBest);
    }
}

TEST_F(PlayerDataTest, PausingAndQuittingSaveBothKeysAndResumingWritesNothing) {
    PlayerDataTemplate& record = PlayerDataTemplate::Instance();
    record.Nickname = "Kim";
    record.BestScore = 7;

    eng().RaiseApplicationPause(false);
    EXPECT_FALSE(Store().HasKey("0"));
    EXPECT_FALSE(Store().HasKey("1"));

    eng().RaiseApplicationPause(true);
    // The type matters as well as the value, because a load treats a mistyped key as absent.
    EXPECT_EQ(Store().GetType("0"), engine::SettingType::String);
    EXPECT_EQ(Store().GetString("0"), "Kim");
    EXPECT_EQ(Store().GetType("1"), engine::SettingType::Int);
    EXPECT_EQ(Store().GetInt("1"), 7);

    // With the score moved to 8 and the store emptied, the values found after quitting can only
    // come from the quit itself, not from the earlier pause that saved 7.
    record.BestScore = 8;
    Store().DeleteAll();
    eng().RaiseApplicationPause(false);
    EXPECT_FALSE(Store().HasKey("0"));
    EXPECT_FALSE(Store().HasKey("1"));

    eng().RaiseApplicationQuit();
    EXPECT_EQ(Store().GetString("0"), "Kim");
    EXPECT_EQ(Store().GetInt("1"), 8);
}

TEST_F(PlayerDataTest, ItsBestScoreAndTheMatchBestScoreAreIndependentKeys) {
    // The match's key alone is not the record's best score.
    Store().SetInt("best_score", 50);
    PlayerDataTemplate& record = PlayerDataTemplate::Instance();
    EXPECT_EQ(record.BestScore, 0);

    // Saving the record leaves the match's key alone...
    record.BestScore = 5;
    record.SaveData();
    EXPECT_EQ(Store().GetInt("best_score"), 50);
    EXPECT_EQ(Store().GetInt("1"), 5);

    // ...and a new match best leaves the record's key alone.
    Store().SetInt("best_score", 60);
    EXPECT_EQ(Store().GetInt("1"), 5);
    record.LoadData();
    EXPECT_EQ(record.BestScore, 5);
}

class ColorManagerTest : public PlayerDataTest {
protected:
    // A manager with colours "c0" .. "c<n-1>", created after `stored` is put in the store.
    ColorManager& Make(int n, std::optional<int> stored = std::nullopt) {
        if (stored)
            Store().SetInt("PLAYER_COLOR_INDEX", *stored);
        // The catalogue is filled before the build ends, because the index is wrapped by its size:
        // a stored 5 means 1 among four colours.
        scene().BeginBuild();
        ColorManager& m = scene().CreateGameObject("colors").AddComponent<ColorManager>();
        for (int i = 0; i < n; ++i) {
            const float v = static_cast<float>(i) / 10.0f;
            m.Datas.push_back({"c" + std::to_string(i), {v, v, v, 1.0f}, {v, 0, 0, 1.0f}});
        }
        scene().EndBuild();
        return m;
    }
    // The default of -999 is no valid index, so a missing write cannot pass for a stored 0.
    int StoredIndex() const { return Store().GetInt("PLAYER_COLOR_INDEX", -999); }
};

TEST_F(ColorManagerTest, StepsWrapAtBothEndsAndEveryStepIsStored) {
    struct Case {
        int from, inc, to;
    };
    // Stepping up from the last colour gives 0 and stepping down from the first gives 3, whatever
    // the step size here; other starts wrap the sum modulo 4. So 3 by +2 gives 0, not 1, while 2
    // by +3 gives 1 and 1 by -6 gives 3. INT_MAX leaves 3 modulo 4, so from 2 it gives 1, though
    // the plain int sum would overflow.
    const Case cases[] = {
        {3, +1, 0},
        {0, -1, 3},
        {1, +1, 2},
        {1, -1, 0},
        {2, 0, 2},
        // Bigger steps stay inside the catalogue.
        {3, +2, 0},
        {0, -2, 3},
        {2, +3, 1},
        {1, -6, 3},
        {2, INT_MAX, 1},
        {1, INT_MIN, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.inc);
        Store().DeleteAll();
        ColorManager& m = Make(4, c.from);
        ASSERT_EQ(m.GetPlayerColorIndex(), c.from);
        // Removes the seeded index, so the value read below proves that the step wrote it, even
        // for the step of 0.
        Store().DeleteAll();
        m.SetColorIndex(c.inc);
        EXPECT_EQ(m.GetPlayerColorIndex(), c.to);
        EXPECT_EQ(StoredIndex(), c.to);
        EXPECT_EQ(m.GetPlayerColorData().Name, "c" + std::to_string(c.to));
    }
}

TEST_F(ColorManagerTest, SingleStepsVisitEveryColourInTurn) {
    ColorManager& m = Make(4);
    std::string forward, backward;
    for (int i = 0; i < 8; ++i) {
        m.SetColorIndex(+1);
        forward += std::to_string(m.GetPlayerColorIndex());
    }
    for (int i = 0; i < 8; ++i) {
        m.SetColorIndex(-1);
        backward += std::to_string(m.GetPlayerColorIndex());
    }
    // Both runs make two laps of four. The start at 0 is not recorded, so forward begins with 1,
    // and backward begins with 3 after the return to 0.
    EXPECT_EQ(forward, "12301230");
    EXPECT_EQ(backward, "32103210");
}

TEST_F(ColorManagerTest, SelectsByExactNameAndRewritesTheIndexWhenNothingMatches) {
    ColorManager& m = Make(4);
    m.Datas[3].Name = "c1";  // a duplicate: the first one wins
    m.SetPlayerColorData("c2");
    EXPECT_EQ(m.GetPlayerColorIndex(), 2);
    EXPECT_EQ(StoredIndex(), 2);
    m.SetPlayerColorData("c1");
    EXPECT_EQ(m.GetPlayerColorIndex(), 1);

    for (const char* miss : {"C1", "c1 ", "", "nope"}) {
        SCOPED_TRACE(miss);
        // Without this the index left by the previous selection would hide a miss that wrote
        // nothing.
        Store().DeleteAll();
        m.SetPlayerColorData(miss);
        EXPECT_EQ(m.GetPlayerColorIndex(), 1);
        EXPECT_EQ(StoredIndex(), 1);
    }
}

TEST_F(ColorManagerTest, AStoredIndexOutsideTheCatalogueIsWrappedBackIn) {
    struct Case {
        std::optional<int> stored;
        int index;
    };
    // With four colours, 5 wraps to 1 and INT_MIN, a multiple of 4, to 0. The C++ remainder of -1
    // is still -1, so negatives need a correction to reach 3.
    const Case cases[] = {{std::nullopt, 0}, {2, 2}, {4, 0}, {5, 1}, {-1, 3}, {INT_MIN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-12345));
        Store().DeleteAll();
        ColorManager& m = Make(4, c.stored);
        EXPECT_EQ(m.GetPlayerColorIndex(), c.index);
        EXPECT_EQ(m.GetPlayerColorData().Name, "c" + std::to_string(c.index));
        // Creation reads; only a change of colour writes.
        EXPECT_EQ(Store().HasKey("PLAYER_COLOR_INDEX"), c.stored.has_value());
        // Wrapping affects only the index in memory: a stored 5 reads as 1 but stays 5 in the
        // store.
        if (c.stored) {
            EXPECT_EQ(StoredIndex(), *c.stored);
        }
    }
}

TEST_F(ColorManagerTest, TheLatestManagerIsTheInstanceAndAnEmptyCatalogueIsReportedOnce) {
    ColorManager& first = Make(2);
    EXPECT_EQ(ColorManager::Instance(), &first);
    // The stored 3 cannot be wrapped by a size of zero, so the index must come out as 0.
    ColorManager& empty = Make(0, 3);
    EXPECT_EQ(ColorManager::Instance(), &empty);
    EXPECT_EQ(empty.GetPlayerColorIndex(), 0);

    engine::LogCapture log;
    const ColorManager::ColorData& fallback = empty.GetPlayerColorData();
    // The second call checks that the error is not logged again.
    empty.GetPlayerColorData();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_FLOAT_EQ(fallback.MainColor.a, 1.0f);
    // Steps on an empty catalogue keep the index at 0 yet still store it, replacing the seeded 3.
    empty.SetColorIndex(+1);
    empty.SetColorIndex(-1);
    EXPECT_EQ(empty.GetPlayerColorIndex(), 0);
    EXPECT_EQ(StoredIndex(), 0);

    // `first` has not been destroyed, but the instance becomes null instead of falling back to it.
    scene().DestroyImmediate(empty.gameObject());
    EXPECT_EQ(ColorManager::Instance(), nullptr);
}

}  // namespace
}  // namespace app
