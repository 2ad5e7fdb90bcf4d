// The settings panel on the real scene and the real store: every choice is in the store file the
// moment it is made, is read back by the next launch, and holds for the run when the file cannot
// be written.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_settings.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game_fixture.h"
#include "match/bot_profiles.h"
#include "temp_path.h"
#include "ui/pause_menu.h"
#include "ui/settings_panel.h"

namespace ui {
namespace {

using app::GameSettings;
using engine::SettingsStore;

SettingsStore& Store() {
    return SettingsStore::Instance();
}

class SettingsTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        _path = testing_support::TempPath("settings.db");
        std::filesystem::remove(_path);
        ASSERT_TRUE(Store().OpenFile(_path));
        GameFixture::SetUp();
    }
    void TearDown() override {
        GameFixture::TearDown();
        Store().Close();
        std::filesystem::remove(_path);
    }

    SettingsPanel& panel() { return *PauseMenu::Instance()->references.Settings; }
    // Taps a control of the panel by its path ("SoundEffects", "EffectsVolume/Down").
    void Tap(const char* path) {
        engine::Transform* t = panel().references.Card->Find(path);
        ASSERT_NE(t, nullptr) << path;
        engine::Button* b = t->gameObject().GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Click();
    }
    std::vector<std::string> Lines() {
        const auto& r = panel().references;
        std::vector<std::string> lines;
        for (engine::Text* t :
             {r.SfxLabel, r.SfxVolumeLabel, r.MusicLabel, r.MusicVolumeLabel, r.VibrationLabel,
              r.FrameRateLabel, r.ColourBlindLabel, r.DifficultyLabel})
            lines.push_back(t ? t->text() : "(none)");
        return lines;
    }
    // What another process reading the file sees now.
    SettingsStore& OnDisk() {
        _disk = std::make_unique<SettingsStore>();
        EXPECT_TRUE(_disk->OpenFile(_path));
        return *_disk;
    }

    std::string _path;
    std::unique_ptr<SettingsStore> _disk;
};

TEST_F(SettingsTest, EveryChoiceIsOnDiskAtOnceAndTheNextLaunchReadsItBack) {
    StepFrames(1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Sound effects: On", "Effects 80%", "Music: On",
                                                 "Music 60%", "Vibration: On", "Frame rate: 30",
                                                 "Colour-safe hair: Off", "Difficulty: Normal"}));
    EXPECT_EQ(eng().targetFrameRate(), 30);

    // From the home screen's button.
    engine::Transform* open = uim().references.Home->transform().Find("Settings");
    ASSERT_NE(open, nullptr);
    open->gameObject().GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(panel().IsOpen());

    Tap("SoundEffects");
    EXPECT_EQ(OnDisk().GetInt(GameSettings::kSfxOnKey, -1), 0);
    for (int i = 0; i < 3; ++i)
        Tap("EffectsVolume/Down");
    EXPECT_FLOAT_EQ(OnDisk().GetFloat(GameSettings::kSfxVolumeKey, -1), 0.5f);
    Tap("Music");
    for (int i = 0; i < 6; ++i)  // past the top: it stays at 100 %
        Tap("MusicVolume/Up");
    EXPECT_FLOAT_EQ(OnDisk().GetFloat(GameSettings::kMusicVolumeKey, -1), 1.0f);
    Tap("Vibration");
    Tap("FrameRate");
    EXPECT_EQ(eng().targetFrameRate(), 60);  // live
    EXPECT_EQ(OnDisk().GetInt(GameSettings::kFrameRateKey, -1), 60);

    // The looks and the rivals are set up again at once on the home screen, panel still open.
    Tap("ColourSafe");
    StepFrames(2);
    ASSERT_TRUE(panel().IsOpen());
    Tap("Difficulty");
    StepFrames(2);
    ASSERT_TRUE(panel().IsOpen());
    const std::vector<std::string> chosen = {
        "Sound effects: Off", "Effects 50%",    "Music: Off",           "Music 100%",
        "Vibration: Off",     "Frame rate: 60", "Colour-safe hair: On", "Difficulty: Hard"};
    EXPECT_EQ(Lines(), chosen);
    EXPECT_EQ(OnDisk().GetInt(GameSettings::kColourBlindKey, -1), 1);
    EXPECT_EQ(OnDisk().GetString(match::kDifficultyKey), "Hard");
    EXPECT_EQ(OnDisk().GetInt(GameSettings::kVibrationOnKey, -1), 0);
    EXPECT_EQ(OnDisk().GetInt(GameSettings::kMusicOnKey, -1), 0);

    // A restart: the store is opened again from its file and a fresh engine starts.
    Store().Close();
    ASSERT_TRUE(Store().OpenFile(_path));
    Start();
    StepFrames(1);
    EXPECT_EQ(Lines(), chosen);
    EXPECT_FALSE(panel().IsOpen());
    EXPECT_EQ(eng().targetFrameRate(), 60);
    EXPECT_EQ(match::CurrentDifficulty(), "Hard");
    // The player wears the first look, whose colour-safe hair is pale yellow.
    const engine::Color hair = player().SkinData().Color;
    EXPECT_NEAR(hair.g, 0xEE / 255.0f, 1e-3f);
    EXPECT_NEAR(hair.b, 0xAA / 255.0f, 1e-3f);
}

TEST_F(SettingsTest, DuringAMatchTheLooksAndRivalsChangeFromTheNextOne) {
    StartPlay();
    ASSERT_TRUE(PauseMenu::Instance()->Pause());
    PauseMenu::Instance()->CALLBACK_BUTTON_SETTINGS();
    Tap("ColourSafe");
    Tap("Difficulty");
    StepFrames(2);
    EXPECT_TRUE(eng().gamePaused());  // the match was not set up again
    EXPECT_EQ(Lines()[6], "Colour-safe hair: On (next match)");
    EXPECT_EQ(Lines()[7], "Difficulty: Hard (next match)");
}

TEST_F(SettingsTest, AStoreThatCannotBeWrittenKeepsTheChoicesForTheRunAndSavesThemWhenFree) {
    // Another process holds the file locked for writing.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(_path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Store().SetBusyTimeout(20);

    StepFrames(1);
    panel().Open();
    Tap("SoundEffects");
    Tap("FrameRate");
    EXPECT_EQ(Lines()[0], "Sound effects: Off");
    EXPECT_EQ(eng().targetFrameRate(), 60);
    EXPECT_TRUE(Store().HasPending());

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(Store().Save());
    EXPECT_EQ(OnDisk().GetInt(GameSettings::kSfxOnKey, -1), 0);
    EXPECT_EQ(OnDisk().GetInt(GameSettings::kFrameRateKey, -1), 60);
}

TEST_F(SettingsTest, StoredValuesOfTheWrongTypeOrOutOfRangeReadAsTheDefaults) {
    Store().SetString(GameSettings::kSfxOnKey, "yes");
    Store().SetInt(GameSettings::kMusicOnKey, 7);
    Store().SetFloat(GameSettings::kSfxVolumeKey, 3.0f);
    Store().SetInt(GameSettings::kMusicVolumeKey, 1);
    Store().SetInt(GameSettings::kFrameRateKey, 45);
    Store().SetFloat(GameSettings::kColourBlindKey, 1.0f);
    EXPECT_TRUE(GameSettings::SfxOn());
    EXPECT_TRUE(GameSettings::MusicOn());
    EXPECT_FLOAT_EQ(GameSettings::SfxVolume(), GameSettings::kDefaultSfxVolume);
    EXPECT_FLOAT_EQ(GameSettings::MusicVolume(), GameSettings::kDefaultMusicVolume);
    EXPECT_EQ(GameSettings::FrameRate(), 30);
    EXPECT_FALSE(GameSettings::ColourBlind());
    GameSettings::SetFrameRate(144);  // not offered: ignored
    EXPECT_EQ(Store().GetInt(GameSettings::kFrameRateKey), 45);
}

}  // namespace
}  // namespace ui
