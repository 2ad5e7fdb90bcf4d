#include "scenes/main_scene.h"

#include <fmt/format.h>

#include "app/app_template.h"
#include "app/game_settings.h"
#include "app/migration.h"
#include "app/player_data_template.h"
#include "contestants/character_model.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/shader.h"
#include "engine/render/tube_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "items/scoring.h"
#include "match/bot_profiles.h"
#include "match/constants.h"
#include "match/game_manager.h"
#include "match/match_events.h"
#include "match/object_pool.h"
#include "match/pool_manager.h"
#include "match/skins.h"
#include "match/spawn_manager.h"
#include "scenes/builders.h"
#include "scenes/match_listeners.h"
#include "scenes/prefabs.h"
#include "scenes/sound_reactions.h"
#include "ui/clear_under_controls.h"
#include "ui/difficulty_choice.h"
#include "ui/follow_target.h"
#include "ui/pause_menu.h"
#include "ui/player_marker.h"
#include "ui/settings_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_real_time_ranking.h"
#include "ui/ui_real_time_ranking_default.h"
#include "ui/ui_real_time_ranking_element.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

std::string g_assets = TA_DEFAULT_ASSETS_DIR;

struct Content {
    match::Constants constants;
    match::Skins skins;
    match::BotCatalogue bots;
};

// Loads both files; the error names the file and field.
std::string Load(Content& out) {
    const match::ConstantsResult c = match::LoadConstants(g_assets + "/tuning.json");
    if (!c.ok())
        return c.error;
    const match::SkinsResult s =
        match::LoadSkins(g_assets + "/skins.json", BodyModel, c.constants.PlayerCount);
    if (!s.ok())
        return s.error;
    const match::BotCatalogueResult b = match::LoadBotCatalogue(g_assets + "/bots.json");
    if (!b.ok())
        return b.error;
    out.constants = c.constants;
    out.skins = s.skins;
    out.bots = b.catalogue;
    return "";
}

// The first of the two hair points a model leaves unset; null when both are set.
const char* MissingHairPoint(const contestants::CharacterModel& model) {
    if (!model.references.HairAttachPoint)
        return "HairAttachPoint";
    if (!model.references.HairStartPoint)
        return "HairStartPoint";
    return nullptr;
}

engine::Canvas& MakeCanvas(engine::Scene& scene, const std::string& name, int order, bool scaled) {
    GameObject& go = scene.CreateGameObject(name);
    engine::RectTransformOf(go);
    auto& canvas = go.AddComponent<engine::Canvas>();
    canvas.SetSortingOrder(order);
    auto& scaler = go.AddComponent<engine::CanvasScaler>();
    if (scaled) {
        scaler.SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler.SetReferenceResolution({1080, 1920});
        scaler.SetMatchWidthOrHeight(0.5f);
    }
    return canvas;
}

// Tiles that slide past as the camera follows, and a warm glowing band inside the rim.
std::shared_ptr<engine::Material> FloorMaterial() {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Floor"), "Floor");
    m->SetColor(kFloorColor);
    m->SetColor("_EdgeColor", Color(1.0f, 0.8f, 0.55f, 0.5f));
    m->SetFloat("_Tile", 2.5f);
    m->SetFloat("_Grout", 0.22f);
    return m;
}

std::shared_ptr<engine::Material> OutsideMaterial() {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Floor"), "Outside");
    m->SetColor(Color(0.13f, 0.19f, 0.24f));
    m->SetColor("_EdgeColor", Color::clear());
    m->SetFloat("_Tile", 8.0f);
    m->SetFloat("_Grout", 0.35f);
    return m;
}

using ui::palette::kAccent;
using ui::palette::kInk;
using ui::palette::kPanel;
// Behind the pause panel: the frozen match, dimmed.
const Color kDim(0.02f, 0.03f, 0.06f, 0.8f);

// The settings: a full-screen card over whatever it was opened from (the home screen or the
// pause panel), taps on it never reach what is behind.
void BuildSettings(GameObject& root, ui::SettingsPanel& settings) {
    GameObject& panel = UiFill(root, "Settings");
    AddImage(panel, Color(0.05f, 0.06f, 0.1f, 0.96f), true);
    auto& r = settings.references;
    r.Panel = &panel;
    // The rows sit on a card that the panel shrinks to fit a short (landscape) screen.
    GameObject& card = UiChild(panel, "Card", {0.5f, 0.5f}, {0, 0},
                               {ui::SettingsPanel::kCardWidth, ui::SettingsPanel::kCardHeight});
    r.Card = &engine::RectTransformOf(card);
    GameObject& title = UiChild(card, "Title", {0.5f, 1.0f}, {0, -70}, {1000, 140});
    AddText(title, "SETTINGS", 96, kAccent);
    constexpr float kRow = 168.0f;
    constexpr float kTop = -230.0f;
    float y = kTop;
    auto row = [&](const char* name, void (ui::SettingsPanel::*call)()) {
        const UiButton b =
            AddButton(card, name, {0.5f, 1.0f}, {0, y}, {900, 150}, "", 54, ButtonStyle::Secondary);
        b.button.onClick().AddListener([&settings, call] { (settings.*call)(); });
        y -= kRow;
        return &b.label;
    };
    // A volume: the level between a minus and a plus button.
    auto volume = [&](const char* name, void (ui::SettingsPanel::*down)(),
                      void (ui::SettingsPanel::*up)()) {
        GameObject& line = UiChild(card, name, {0.5f, 1.0f}, {0, y}, {900, 150});
        GameObject& level = UiChild(line, "Level", {0.5f, 0.5f}, {0, 0}, {560, 150});
        engine::Text& text = AddText(level, "", 54, ui::palette::kText);
        const UiButton minus = AddButton(line, "Down", {0.0f, 0.5f}, {85, 0}, {170, 150}, "-", 80,
                                         ButtonStyle::Secondary);
        minus.button.onClick().AddListener([&settings, down] { (settings.*down)(); });
        const UiButton plus = AddButton(line, "Up", {1.0f, 0.5f}, {-85, 0}, {170, 150}, "+", 80,
                                        ButtonStyle::Secondary);
        plus.button.onClick().AddListener([&settings, up] { (settings.*up)(); });
        y -= kRow;
        return &text;
    };
    using P = ui::SettingsPanel;
    r.SfxLabel = row("SoundEffects", &P::CALLBACK_BUTTON_SFX);
    r.SfxVolumeLabel = volume("EffectsVolume", &P::CALLBACK_BUTTON_SFX_VOLUME_DOWN,
                              &P::CALLBACK_BUTTON_SFX_VOLUME_UP);
    r.MusicLabel = row("Music", &P::CALLBACK_BUTTON_MUSIC);
    r.MusicVolumeLabel = volume("MusicVolume", &P::CALLBACK_BUTTON_MUSIC_VOLUME_DOWN,
                                &P::CALLBACK_BUTTON_MUSIC_VOLUME_UP);
    r.VibrationLabel = row("Vibration", &P::CALLBACK_BUTTON_VIBRATION);
    r.FrameRateLabel = row("FrameRate", &P::CALLBACK_BUTTON_FRAME_RATE);
    r.ColourBlindLabel = row("ColourSafe", &P::CALLBACK_BUTTON_COLOUR_BLIND);
    r.DifficultyLabel = row("Difficulty", &P::CALLBACK_BUTTON_DIFFICULTY);
    const UiButton back =
        AddButton(card, "Back", {0.5f, 1.0f}, {0, y - 20}, {560, 150}, "BACK", 64);
    back.button.onClick().AddListener([&settings] { settings.CALLBACK_BUTTON_BACK(); });
}

// The pause: a button at the HUD's top right, and the panel it opens.
void BuildPause(GameObject& root, GameObject& game, ui::PauseMenu& pause) {
    auto& r = pause.references;
    const UiButton button = AddButton(game, "Pause", {1.0f, 1.0f}, {-115, -115}, {150, 150}, "II",
                                      72, ButtonStyle::Secondary);
    button.button.onClick().AddListener([&pause] { pause.CALLBACK_BUTTON_PAUSE(); });
    r.PauseButton = &button.button.gameObject();

    GameObject& panel = UiFill(root, "Paused");
    AddImage(panel, kDim, true);
    // Centred, and short enough for a landscape screen.
    GameObject& card = UiChild(panel, "Card", {0.5f, 0.5f}, {0, 0}, {1000, 940});
    GameObject& title = UiChild(card, "Title", {0.5f, 1.0f}, {0, -80}, {1000, 160});
    AddText(title, "PAUSED", 110, kAccent);
    AddTextOutline(title, 5.0f);
    struct Entry {
        const char* name;
        const char* label;
        void (ui::PauseMenu::*call)();
    };
    const Entry entries[] = {
        {"Resume", "RESUME", &ui::PauseMenu::CALLBACK_BUTTON_RESUME},
        {"Restart", "RESTART", &ui::PauseMenu::CALLBACK_BUTTON_RESTART},
        {"SettingsButton", "SETTINGS", &ui::PauseMenu::CALLBACK_BUTTON_SETTINGS},
        {"Home", "HOME", &ui::PauseMenu::CALLBACK_BUTTON_HOME}};
    float y = -290.0f;
    for (const Entry& e : entries) {
        const bool first = &e == &entries[0];
        const UiButton b = AddButton(card, e.name, {0.5f, 1.0f}, {0, y}, {640, 160}, e.label, 64,
                                     first ? ButtonStyle::Primary : ButtonStyle::Secondary);
        b.button.onClick().AddListener([&pause, call = e.call] { (pause.*call)(); });
        y -= 180.0f;
    }
    r.Panel = &panel;
}

void BuildScreens(engine::Scene& scene, ui::UIManager& uim, ui::PauseMenu& pause,
                  ui::SettingsPanel& settings, engine::Transform& pickUps) {
    engine::Canvas& hud = MakeCanvas(scene, "HUD", 10, true);
    GameObject& root = hud.gameObject();
    auto& r = uim.references;

    // Home: title, best score, and the tap prompt.
    GameObject& home = UiFill(root, "Home");
    GameObject& title = UiChild(home, "Title", {0.5f, 0.78f}, {0, 0}, {1000, 200});
    AddText(title, "TANGLE ARENA", 110, Color::white());
    AddTextOutline(title, 5.0f);
    GameObject& best = UiChild(home, "Best", {0.5f, 0.68f}, {0, 0}, {900, 90});
    r.HomeBestText = &AddText(best, "", 64, kAccent);
    AddTextOutline(best);
    UiButton choice = AddButton(home, "Difficulty", {0.5f, 0.1f}, {0, 0}, {640, 120}, "", 56,
                                ButtonStyle::Secondary);
    auto& difficulty = choice.button.gameObject().AddComponent<ui::DifficultyChoice>();
    difficulty.references.Label = &choice.label;
    choice.button.onClick().AddListener(
        [&difficulty] { difficulty.CALLBACK_BUTTON_NEXT_DIFFICULTY(); });
    const UiButton openSettings = AddButton(home, "Settings", {1.0f, 1.0f}, {-210, -115},
                                            {340, 150}, "SETTINGS", 52, ButtonStyle::Secondary);
    openSettings.button.onClick().AddListener([&settings] { settings.Open(); });
    GameObject& tap = UiChild(home, "Tap", {0.5f, 0.2f}, {0, 0}, {900, 90});
    AddText(tap, "Tap to play", 60, Color::white());
    AddTextOutline(tap);
    // How to play, on a dark card, until the first match has been played.
    GameObject& hint = UiChild(home, "Hint", {0.5f, 0.345f}, {0, 0}, {940, 320});
    AddImage(hint, kPanel);
    GameObject& hintText = UiChild(hint, "Text", {0.5f, 0.5f}, {0, 0}, {900, 300});
    engine::Text& lines = AddText(hintText,
                                  "Drag (or the arrow keys) to steer\n"
                                  "A rival's hair knocks you out\n"
                                  "Scissors: run fast, cut their hair\n"
                                  "Pick-ups grow your own hair",
                                  40, Color::white());
    lines.SetLineSpacing(1.3f);
    r.Hint = &hint;
    r.Home = &home;
    // The pick-ups lying in the arena behind the home screen are not drawn under its buttons and
    // card.
    auto& clear = home.AddComponent<ui::ClearUnderControls>();
    clear.references.Backdrop = &pickUps;
    clear.references.Controls = {&choice.button.gameObject(), &openSettings.button.gameObject(),
                                 &hint};

    // In game: the live ranking at the top left and the joystick over the lower screen.
    GameObject& game = UiFill(root, "Game");
    GameObject& rankingRoot = UiChild(game, "Ranking", {0.0f, 1.0f}, {40, -40}, {560, 420}, {0, 1});
    auto& ranking = rankingRoot.AddComponent<ui::UIRealTimeRankingDefault>();
    auto makeRow = [&](const std::string& name, float y) {
        GameObject& row = UiChild(rankingRoot, name, {0.0f, 1.0f}, {60, y}, {520, 64}, {0, 1});
        GameObject& content = UiChild(row, "Content", {0.0f, 0.5f}, {0, 0}, {520, 64}, {0, 0.5f});
        engine::Image& bg = AddImage(content, ui::UIRealTimeRankingDefault::testBGBot);
        GameObject& swatch = UiChild(content, "Swatch", {0.0f, 0.5f}, {12, 0}, {36, 44}, {0, 0.5f});
        engine::Image& swatchImage = AddImage(swatch, Color::clear());
        GameObject& label = UiChild(content, "Text", {0.0f, 0.5f}, {64, 0}, {448, 64}, {0, 0.5f});
        engine::Text& text = AddText(label, "", 38, Color::white(), engine::TextAnchor::MiddleLeft);
        auto& element = row.AddComponent<ui::UIRealTimeRankingElement>();
        element.contentTransform = &engine::RectTransformOf(content);
        element.scoreText = &text;
        element.backgroundImage = &bg;
        element.swatchImage = &swatchImage;
        element.gameRatio = 1.0f;
        return &element;
    };
    for (int i = 0; i < 4; ++i)
        ranking.rankingElements.push_back(makeRow("Row" + std::to_string(i), -72.0f * i));
    ranking.localPlayerElement = makeRow("LocalPlayer", -72.0f * 4 - 24.0f);
    ranking.localPlayerElement->gameRatio = 0.5f;
    r.Ranking = &ranking;
    GameObject& timer = UiChild(game, "Timer", {0.5f, 1.0f}, {0, -60}, {300, 80});
    r.TimerText = &AddText(timer, "", 56, Color::white());
    AddTextOutline(timer);
    // Who went out, for a moment, under the power bar.
    // Two lines high: two long names do not fit one line on a phone, and a cut line would drop
    // the word that tells how the rival went out.
    GameObject& notice = UiChild(game, "Notice", {0.5f, 0.66f}, {0, 0}, {1000, 150});
    r.NoticeText = &AddText(notice, "", 52, Color::white());
    AddTextOutline(notice);
    // The scissors power bar: shown only while the player holds the power (UIManager drives it).
    GameObject& bar = UiChild(game, "ScissorsBg", {0.5f, 0.74f}, {0, 0}, {460, 44});
    r.ScissorsBg = &AddImage(bar, ui::palette::kPlate);
    GameObject& progress = UiChild(bar, "ScissorsProgess", {0.5f, 0.5f}, {0, 0}, {436, 24});
    r.ScissorsProgess = &AddImage(progress, Color(1, 1, 1, 0));
    GameObject& stickZone =
        UiChild(game, "JoystickZone", {0.5f, 0.0f}, {0, 0}, {1080, 1100}, {0.5f, 0});
    AddImage(stickZone, Color::clear(), true);
    GameObject& ring = UiChild(stickZone, "Ring", {0.5f, 0.5f}, {0, 0}, {300, 300});
    AddImage(ring, Color(1, 1, 1, 0.9f)).SetSprite(JoystickRingSprite());
    GameObject& knob = UiChild(ring, "Knob", {0.5f, 0.5f}, {0, 0}, {130, 130});
    AddImage(knob, Color(1, 1, 1, 0.95f)).SetSprite(JoystickKnobSprite());
    auto& stick = stickZone.AddComponent<engine::Joystick>();
    stick.SetBackground(&ring);
    stick.SetHandle(&knob);
    stick.SetRadius(110.0f);
    stick.SetDeadZone(0.1f);
    stick.SetHideWhenReleased(true);
    r.Game = &game;

    // Game over: the result, score, best and rank, and the restart button; the texts outlined
    // like every text over the arena, since the panel lets it show through.
    GameObject& over = UiFill(root, "GameOver");
    AddImage(over, kPanel);
    GameObject& overTitle = UiChild(over, "Title", {0.5f, 0.74f}, {0, 0}, {1000, 180});
    r.GameOverText = &AddText(overTitle, "", 120, kAccent);
    AddTextOutline(overTitle);
    GameObject& score = UiChild(over, "Score", {0.5f, 0.6f}, {0, 0}, {900, 130});
    r.GameOverScoreText = &AddText(score, "", 100, Color::white());
    AddTextOutline(score);
    GameObject& overBest = UiChild(over, "Best", {0.5f, 0.51f}, {0, 0}, {900, 80});
    r.GameOverBestText = &AddText(overBest, "", 56, Color::white());
    AddTextOutline(overBest);
    GameObject& position = UiChild(over, "Position", {0.5f, 0.44f}, {0, 0}, {1040, 80});
    r.GameOverPositionText = &AddText(position, "", 64, Color::white());
    AddTextOutline(position);
    GameObject& cause = UiChild(over, "Cause", {0.5f, 0.37f}, {0, 0}, {1000, 80});
    r.GameOverCauseText = &AddText(cause, "", 56, Color::white());
    AddTextOutline(cause);
    engine::Button& restart =
        AddButton(over, "Restart", {0.5f, 0.26f}, {0, 0}, {560, 150}, "PLAY AGAIN", 64).button;
    restart.onClick().AddListener([&uim] { uim.BUTTON_CLICK_CALLBACK_GAMEOVER(); });
    r.GameOverButton = &restart;
    r.GameOver = &over;

    BuildPause(root, game, pause);
    pause.references.Settings = &settings;
    BuildSettings(root, settings);

    // Loading overlay, on top of everything until the local player's hair exists.
    GameObject& loading = UiFill(root, "Loading");
    AddImage(loading, kInk, true);
    GameObject& loadingText = UiChild(loading, "Text", {0.5f, 0.5f}, {0, 0}, {900, 120});
    AddText(loadingText, "Loading...", 72, Color::white());
    r.Loading = &loading;
}

}  // namespace

void SetAssetsDirectory(const std::string& directory) {
    g_assets = directory;
}
const std::string& AssetsDirectory() {
    return g_assets;
}

std::string CheckContent() {
    Content c;
    if (std::string error = Load(c); !error.empty())
        return error;
    return CheckHairPoints(CharacterTemplate(), c.skins.Models, g_assets + "/skins.json");
}

std::string CheckHairPoints(const engine::Prefab& characterTemplate,
                            const std::vector<engine::Prefab>& models, const std::string& source) {
    engine::Engine scratch;
    scratch.scenes().Register(0, "content check", {});
    scratch.scenes().LoadSceneNow(0);
    // Built under an inactive holder, nothing wakes up: the templates are only looked at.
    GameObject& holder = scratch.activeScene().CreateGameObject("Holder");
    holder.SetActive(false);
    GameObject& character = characterTemplate.Instantiate(&holder.transform());
    for (const auto* model : character.GetComponentsInChildren<contestants::CharacterModel>(true))
        if (const char* missing = MissingHairPoint(*model))
            return fmt::format("character template \"{}\": CharacterModel.{} is not set",
                               characterTemplate.name(), missing);
    // The spawner wears a model by the CharacterModel on its root (an empty one when there is
    // none), and that is the one the hair finds.
    for (size_t i = 0; i < models.size(); ++i) {
        GameObject& model = models[i].Instantiate(&holder.transform());
        const auto* points = model.GetComponent<contestants::CharacterModel>();
        if (!points)
            return fmt::format("{}: models[{}] \"{}\": no CharacterModel, so no HairAttachPoint",
                               source, i, models[i].name());
        if (const char* missing = MissingHairPoint(*points))
            return fmt::format("{}: models[{}] \"{}\": CharacterModel.{} is not set", source, i,
                               models[i].name(), missing);
    }
    return "";
}

void PopulateMainScene(engine::Scene& scene, bool everyLook) {
    Content content;
    const std::string error = Load(content);
    if (!error.empty()) {
        // The start-up checks the content first; a scene built anyway stays empty.
        engine::Log::Error("{}", error);
        return;
    }
    if (everyLook)
        content.constants.PlayerCount = static_cast<int>(content.skins.SkinColors.size());
    if (app::GameSettings::ColourBlind())
        content.skins.UseSafeColors();
    DefineLayers();

    scene.CreateGameObject("App").AddComponent<app::AppTemplate>();
    scene.CreateGameObject("Migration").AddComponent<app::Migration>();
    // Made now, not on first use, so that its save on pause and quit always runs.
    app::PlayerDataTemplate::Instance();

    // Camera rig: the rig turns for the home swing; the arm holds the view angle; the camera
    // slides back along the arm as the score grows.
    GameObject& rig = scene.CreateGameObject("CameraRig");
    auto& follow = rig.AddComponent<ui::FollowTarget>();
    GameObject& arm = scene.CreateGameObject("CameraArm", &rig.transform());
    arm.transform().SetLocalPosition({0, 24, -17});
    arm.transform().SetLocalEulerAngles({55, 0, 0});
    GameObject& camObject = scene.CreateGameObject("Main Camera", &arm.transform());
    camObject.SetTag("MainCamera");
    auto& cam = camObject.AddComponent<engine::Camera>();
    cam.fieldOfView = 50.0f;
    cam.farClipPlane = 600.0f;
    cam.clearFlags = engine::CameraClearFlags::Sky;
    cam.backgroundColor = Color(0.62f, 0.80f, 0.92f);
    cam.skyColor = Color(0.24f, 0.46f, 0.86f);

    GameObject& light = scene.CreateGameObject("Light");
    light.transform().SetEulerAngles({55, -35, 0});
    light.AddComponent<engine::Light>().intensity = 0.9f;

    // The floor: a disc 50 units in radius at unit scale, scaled by 0.02 x radius.
    GameObject& ground = scene.CreateGameObject("Ground");
    engine::AddMeshRenderer(ground, engine::PrimitiveMeshes::Disc(50.0f, 96), FloorMaterial());
    // Beyond the rim: a dark plain a little below the floor, so the view past the edge is
    // never empty sky.
    GameObject& outside = scene.CreateGameObject("Outside");
    outside.transform().SetPosition({0, -0.06f, 0});
    engine::AddMeshRenderer(outside, engine::PrimitiveMeshes::Disc(400.0f, 64), OutsideMaterial());
    GameObject& groundCollider = scene.CreateGameObject("GroundCollider");
    groundCollider.SetLayer(engine::LayerMask::NameToLayer("Ground"));
    auto& floorBox = groundCollider.AddComponent<engine::BoxCollider>();
    floorBox.SetSize({100, 1, 100});
    floorBox.SetCenter({0, -0.5f, 0});
    GameObject& rim = scene.CreateGameObject("GroundTube");
    auto& tube = rim.AddComponent<engine::TubeRenderer>();
    tube.SetRadius(0.7f);
    tube.SetEdges(10);
    tube.SetSharedMaterial(MakeMaterial(Color(1.0f, 0.5f, 0.38f), true, "Rim"));

    GameObject& collectables = scene.CreateGameObject("Collectables");

    // The tag canvases use a constant pixel size, which the indicators require.
    engine::Canvas& onscreen = MakeCanvas(scene, "OnscreenIndicatorCanvas", 1, false);
    engine::Canvas& offscreen = MakeCanvas(scene, "OffscreenIndicatorCanvas", 2, false);
    GameObject& indicators = scene.CreateGameObject("OffScreenIndicators");
    // "YOU" under the player's feet, on the tag canvas, so it shows exactly while tags do.
    GameObject& you = UiChild(onscreen.gameObject(), "YouMarker", {0.5f, 0.5f}, {0, 0}, {170, 70});
    GameObject& youPlate = UiFill(you, "Plate");
    AddImage(youPlate, kAccent);
    AddTextOutline(youPlate, 4.0f);
    GameObject& youText = UiFill(you, "Text");
    AddText(youText, "YOU", 52, kInk);
    you.AddComponent<ui::PlayerMarker>();

    GameObject& managers = scene.CreateGameObject("Managers");
    // First on the managers' object: the match's events have their hub before any rule runs.
    // Listeners subscribe to it here, where the scene is put together.
    auto& events = managers.AddComponent<match::MatchEvents>();
    ListenForTheRecord(events);
    ListenForVibration(events);
    SubscribeSounds(events);
    auto& gm = managers.AddComponent<match::GameManager>();
    gm.references.ConstantSO = content.constants;
    gm.references.FollowTarget = &follow;
    gm.references.Ground = &ground.transform();
    gm.references.GroundCollider = &groundCollider.transform();
    gm.references.GroundTube = &tube;
    gm.references.OnscreenIndicatorCanvas = &onscreen;
    gm.references.OffscreenIndicatorCanvas = &offscreen;

    auto& uim = managers.AddComponent<ui::UIManager>();
    uim.references.CanvasOffscreenIndicator = &onscreen;
    uim.references.UiArrowheadTemplate = UiArrowheadTemplate();
    auto& pause = managers.AddComponent<ui::PauseMenu>();
    auto& settings = managers.AddComponent<ui::SettingsPanel>();
    settings.sceneColourBlind = app::GameSettings::ColourBlind();
    BuildScreens(scene, uim, pause, settings, collectables.transform());
    ListenForTheScreens(events, uim);

    auto& spawner = managers.AddComponent<match::SpawnManager>();
    spawner.references.CharacterTemplate = CharacterTemplate();
    spawner.references.HairTemplate = HairTemplate();
    spawner.references.CollectableTemplate = CollectableTemplate();
    spawner.references.CollectableScissorsTemplate = CollectableScissorsTemplate();
    spawner.references.CollectableContainer = &collectables.transform();
    spawner.references.Skins = content.skins;
    spawner.references.Bots = content.bots;
    spawner.references.OffScreenIndicatorTemplate = OffScreenIndicatorTemplate();
    spawner.references.OffScreenIndicatorContainer = &indicators.transform();

    // Bursts where a pick-up is taken and where a contestant dies. Pool sizes are powers of two:
    // the pool's growing probe step then reaches every free slot, so a pool grows only when full.
    GameObject& pools = scene.CreateGameObject("Pools");
    auto& holder = pools.AddComponent<match::PoolManager>();
    auto makePool = [&](const char* name, engine::Prefab burst, int size) {
        auto& pool =
            scene.CreateGameObject(name, &pools.transform()).AddComponent<match::ObjectPool>();
        pool.templateObject = std::move(burst);
        pool.initialSize = pool.reallocationSize = size;
        return &pool;
    };
    holder.references.PickUpBurstPool = makePool("PickUpBursts", PickUpBurstTemplate(), 16);
    holder.references.DeathBurstPool = makePool("DeathBursts", DeathBurstTemplate(), 4);
    // The player's score popups: over it on each pick-up, over a rival it cuts.
    holder.references.ScoringPool = makePool("ScorePopups", items::ScorePopupTemplate(), 8);
}

}  // namespace scenes
