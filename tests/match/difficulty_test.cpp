// Bot personalities and difficulties: the catalogue file, the stored choice, the mix dealt to the
// bots, the home screen's button, and the plain profile playing exactly the plain logic.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "contestants/bot_controller.h"
#include "contestants/player_controller.h"
#include "engine/ui/text.h"
#include "game_fixture.h"
#include "match/bot_profiles.h"
#include "services/event_log.h"
#include "temp_path.h"
#include "ui/difficulty_choice.h"

namespace match {
namespace {

using testing_support::GameFixture;

// Normal leaves out HeadStart so that a test can see the default, and Hard lists two profiles so
// that dealing in turn shows. Hunter sets one field; the rest keep their defaults.
const char* kTwoProfiles = R"({"Profiles": {"Normal": {}, "Hunter": {"HuntRadius": 30}},
  "Difficulties": {"Easy": {"Bots": ["Normal"], "HeadStart": 0.5},
                   "Normal": {"Bots": ["Normal"]},
                   "Hard": {"Bots": ["Hunter", "Normal"], "HeadStart": 1.25}}})";

TEST(BotCatalogue, TheShippedFileLoadsWithAllThreeDifficulties) {
    const BotCatalogueResult r = LoadBotCatalogue(TA_ASSETS_DIR "/bots.json");
    ASSERT_TRUE(r.ok()) << r.error;
    // The next line follows this pointer, so a missing profile has to stop the test here.
    ASSERT_NE(r.catalogue.Profile("Normal"), nullptr);
    EXPECT_TRUE(r.catalogue.Profile("Normal")->IsPlain());
    for (const std::string& d : DifficultyNames())
        EXPECT_NE(r.catalogue.Difficulty(d), nullptr) << d;
}

// Bots are numbered from 1 and the list is walked round and round: Hard has two entries, so bot 1
// gets Hunter, bot 2 Normal and bot 3 Hunter again. A difficulty the catalogue does not hold still
// yields a usable profile, Normal.
TEST(BotCatalogue, DifficultiesDealTheirProfilesInTurn) {
    const BotCatalogueResult r = ParseBotCatalogue(kTwoProfiles, "b.json");
    ASSERT_TRUE(r.ok()) << r.error;
    const BotCatalogue& c = r.catalogue;
    const struct {
        const char* difficulty;
        int bot;
        const char* profile;
    } cases[] = {{"Hard", 1, "Hunter"},
                 {"Hard", 2, "Normal"},
                 {"Hard", 3, "Hunter"},
                 {"Easy", 2, "Normal"},
                 {"Nightmare", 1, "Normal"}};
    for (const auto& k : cases)
        EXPECT_EQ(c.ProfileFor(k.difficulty, k.bot).Name, k.profile) << k.difficulty << k.bot;
    EXPECT_FLOAT_EQ(c.HeadStartFor("Easy"), 0.5f);
    // The text gives Normal no HeadStart, so 1.0 is the value of an absent field.
    EXPECT_FLOAT_EQ(c.HeadStartFor("Normal"), 1.0f);
    EXPECT_FLOAT_EQ(c.ProfileFor("Hard", 1).HuntRadius, 30.0f);
}

// Each case spoils the text and names a fragment that the error must contain, so a failure for
// some other reason does not pass.
TEST(BotCatalogue, BadContentNamesTheFileAndField) {
    // A sound Difficulties part, shared by the cases that spoil the profiles, so that it cannot be
    // the cause of their errors.
    const std::string difficulties =
        R"("Difficulties": {"Easy": {"Bots": ["Normal"]}, "Normal": {"Bots": ["Normal"]},
           "Hard": {"Bots": ["Normal"]}})";
    // The text is a std::string because most cases are joined at run time. Two cases are subtle:
    // 1e39 is a valid JSON number but lies beyond a float's largest value, about 3.4e38, and the
    // \n inside the raw string is a JSON escape, so the parsed profile name holds a real line
    // break that the message must show escaped.
    const struct {
        std::string text;
        const char* mention;
    } cases[] = {
        {"[]", "not a JSON object"},
        {R"({"Profiles": {}, )" + difficulties + "}", "Profiles must be"},
        {R"({"Profiles": {"Normal": {"LookAhead": 0}}, )" + difficulties + "}",
         "\"LookAhead\" = 0 is outside 0.5 to 40"},
        {R"({"Profiles": {"Normal": {"Swerve": "far"}}, )" + difficulties + "}",
         "must be a number"},
        {R"({"Profiles": {"Normal": {"Sight": 3}}, )" + difficulties + "}", "unknown field"},
        {R"({"Profiles": {"Normal": {"ReactionMin": 0.5}}, )" + difficulties + "}",
         "both ReactionMin and ReactionMax"},
        {R"({"Profiles": {"Normal": {"ReactionMin": 0.5, "ReactionMax": 0.2}}, )" + difficulties +
             "}",
         "above ReactionMax"},
        {R"({"Profiles": {"Normal": {"Appetite": 1e39}}, )" + difficulties + "}", "outside"},
        {R"({"Profiles": {"Normal\nX": 1}, )" + difficulties + "}", "\"Normal\\nX\""},
        {R"({"Profiles": {"Normal": {}}, "Difficulties": {"Easy": {"Bots": ["Ghost"]}}})",
         "\"Ghost\", which is no profile"},
        {R"({"Profiles": {"Normal": {}}, "Difficulties": {"Easy": {"Bots": ["Normal"]}}})",
         "Difficulties.Normal is missing"},
        {R"({"Profiles": {"Normal": {}}, "Difficulties": {"Easy": {"Bots": []}}})",
         "must list 1 to 16"},
        {R"({"Profiles": {"Normal": {}}, "Difficulties": {"Easy": {"Bots": ["Normal"],
             "HeadStart": -1}}})",
         "HeadStart = -1 is outside 0 to 1.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const BotCatalogueResult r = ParseBotCatalogue(c.text, "b.json");
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find("b.json"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << r.error;
        // The error must stay on one line even when a name from the file contains a line break.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

class DifficultyTest : public GameFixture {
protected:
    // The override, the autopilot flag and the event log are shared by the whole process, so
    // whatever a test leaves in them would reach the next one. They are put back before the base
    // fixture takes its part down.
    void TearDown() override {
        SetDifficultyOverride("");
        contestants::PlayerController::autopilot = false;
        services::EventLog::Close();
        GameFixture::TearDown();
    }
    // Uses the player ID as an index into the spawner's characters, so it needs a frame to have
    // run after Start; at() throws on an ID that is out of range. A character without a
    // BotController gives an empty name.
    std::string ProfileOf(int playerID) {
        const auto* bot = spawner()
                              .Characters()
                              .at(static_cast<size_t>(playerID))
                              ->gameObject()
                              .GetComponent<contestants::BotController>();
        return bot ? bot->profile().Name : "";
    }
};

// Covers the order of precedence: an override beats the stored choice, and a stored choice that is
// no known difficulty counts as Normal.
TEST_F(DifficultyTest, TheStoredChoiceIsReadBackAndAnUnknownOneReadsAsNormal) {
    EXPECT_EQ(CurrentDifficulty(), "Normal");
    SetStoredDifficulty("Hard");
    EXPECT_EQ(CurrentDifficulty(), "Hard");
    EXPECT_EQ(engine::SettingsStore::Instance().GetString(kDifficultyKey), "Hard");
    SetStoredDifficulty("Nightmare");  // ignored
    EXPECT_EQ(CurrentDifficulty(), "Hard");
    // Written straight to the store, past the check in SetStoredDifficulty, as a damaged settings
    // file might hold it. The reader therefore has to check the value too, and case matters.
    engine::SettingsStore::Instance().SetString(kDifficultyKey, "nightmare");
    EXPECT_EQ(CurrentDifficulty(), "Normal");
    SetDifficultyOverride("Easy");
    EXPECT_EQ(CurrentDifficulty(), "Easy");
}

TEST_F(DifficultyTest, TheBotsWearTheMixOfTheChosenDifficulty) {
    const BotCatalogue shipped = LoadBotCatalogue(TA_ASSETS_DIR "/bots.json").catalogue;
    for (const std::string& d : DifficultyNames()) {
        SCOPED_TRACE(d);
        // Set before Start, because the bots get their profiles when the spawner starts in the
        // first frame.
        SetDifficultyOverride(d);
        Start();
        StepFrames(1);
        // ID 0 is the player, who is dealt no profile.
        for (int id = 1; id < GameManager::Constants().PlayerCount; ++id)
            EXPECT_EQ(ProfileOf(id), shipped.ProfileFor(d, id).Name) << id;
    }
}

// The home screen's button shows the choice and changes it before play, and its tap does not
// start the match.
TEST_F(DifficultyTest, TheHomeButtonCyclesTheChoiceAndSetsTheArenaUpAgain) {
    StepFrames(2);
    auto* choice = scene().FindObjectOfType<ui::DifficultyChoice>();
    ASSERT_NE(choice, nullptr);
    ASSERT_NE(choice->references.Label, nullptr);
    EXPECT_EQ(choice->references.Label->text(), "Difficulty: Normal");
    // Calls the button's handler directly; the choice after Normal is Hard.
    choice->CALLBACK_BUTTON_NEXT_DIFFICULTY();
    StepFrames(2);  // the scene is built again with the new rivals
    EXPECT_EQ(CurrentDifficulty(), "Hard");
    EXPECT_EQ(gm().State(), GameManager::STATES::HOME);
    // The rebuilt scene has a new button, so the pointer found earlier must not be used again.
    choice = scene().FindObjectOfType<ui::DifficultyChoice>();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->references.Label->text(), "Difficulty: Hard");
    EXPECT_EQ(ProfileOf(1),
              LoadBotCatalogue(TA_ASSETS_DIR "/bots.json").catalogue.ProfileFor("Hard", 1).Name);
}

// A catalogue that deals only the plain profile gives the very match of a spawner without one.
TEST_F(DifficultyTest, ThePlainProfilePlaysExactlyThePlainLogic) {
    // The player steers itself, so both matches run without input and can be compared.
    contestants::PlayerController::autopilot = true;
    const BotCatalogue plain = ParseBotCatalogue(R"({"Profiles": {"Normal": {}},
        "Difficulties": {"Easy": {"Bots": ["Normal"]}, "Normal": {"Bots": ["Normal"]},
                         "Hard": {"Bots": ["Normal"]}}})",
                                                 "plain")
                                   .catalogue;
    // Plays one match with the given catalogue and returns its whole event log. Seed, settings and
    // steering are the same on each call, which leaves the catalogue as the only difference.
    auto play = [&](const BotCatalogue& bots, const std::string& path) {
        // Settings saved during the first match must not influence the second.
        engine::SettingsStore::Instance().DeleteAll();
        // Opened before Start so that events from the set-up are logged too. EXPECT is used
        // because ASSERT cannot return from a lambda that yields a value.
        EXPECT_TRUE(services::EventLog::Open(path));
        Start(7);
        spawner().references.Bots = bots;  // before the spawner's first frame
        // Stops at the game over or after 1800 frames, whichever comes first, so a match that
        // never ends cannot hang the test.
        for (int i = 0; i < 30 * 60 && gm().State() != GameManager::STATES::GAMEOVER; ++i)
            StepFrames(1);
        // Closed before the file is read back, so that the text is complete.
        services::EventLog::Close();
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    };
    const std::string without = play({}, testing_support::TempPath("no-catalogue.jsonl"));
    const std::string with = play(plain, testing_support::TempPath("plain-catalogue.jsonl"));
    // Two empty logs would also be equal; a logged death shows that a match really took place.
    EXPECT_NE(without.find("\"event\":\"death\""), std::string::npos);
    EXPECT_EQ(with, without);
}

}  // namespace
}  // namespace match
