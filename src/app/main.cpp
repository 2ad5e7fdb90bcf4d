// Entry point: reads the command line, checks the content, sets up the engine and runs the frame
// loop in a window or headless.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/window_icon.h"
#include "contestants/player_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/output_file.h"
#include "engine/core/random.h"
#include "engine/data/settings_store.h"
#include "engine/net/web_request_system.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/canvas_rendering.h"
#include "engine/platform/input_bridge.h"
#include "engine/platform/window_loop.h"
#include "engine/render/font.h"
#include "match/bot_profiles.h"
#include "scenes/game_setup.h"
#include "scenes/main_scene.h"
#include "services/audio/audio_system.h"
#include "services/event_log.h"
#include "ui/pause_menu.h"
#include "ui/ui_manager.h"
#include "utils/fake_profile_settings.h"

namespace {

constexpr const char* kVersion = TA_VERSION;
// A headless run with no --frames stops after this many (30 s of play at 30 fps)...
constexpr int kDefaultHeadlessFrames = 900;
// ...and an autopilot run at the game-over panel, or after an hour of play at the latest.
constexpr int kAutopilotFrameLimit = 30 * 3600;

bool GameOverShown() {
    ui::UIManager* uim = ui::UIManager::Instance();
    return uim && uim->references.GameOver && uim->references.GameOver->activeSelf();
}

// A last try for changes another process's lock held back; the store has warned once already.
void SaveSettings() {
    engine::SettingsStore& store = engine::SettingsStore::Instance();
    if (store.IsWritable() && store.HasPending() && !store.Save())
        engine::Log::Warning("Some settings could not be saved before quitting.");
}

// Renames the event and log files over their targets; a write that failed turns a success into
// exit status 1, with one line saying which file.
int Finish(int code) {
    bool ok = true;
    std::string why;
    if (!services::EventLog::Close(&why)) {
        std::fprintf(stderr, "tangle-arena: %s\n", why.c_str());
        ok = false;
    }
    if (!engine::Log::CloseFile(&why)) {
        std::fprintf(stderr, "tangle-arena: %s\n", why.c_str());
        ok = false;
    }
    return ok || code != 0 ? code : 1;
}

// A window drawn offscreen (pictures, tests) has nobody listening or holding a controller.
bool Offscreen() {
    const char* video = std::getenv("SDL_VIDEODRIVER");
    return video && (std::strcmp(video, "offscreen") == 0 || std::strcmp(video, "dummy") == 0);
}

// No sound card is opened offscreen unless an audio driver is asked for by name
// (SDL_AUDIODRIVER=disk records the sound to a file).
bool WantSound() {
    return !Offscreen() || std::getenv("SDL_AUDIODRIVER") != nullptr;
}

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "tangle-arena: %s\n", message.c_str());
    return Finish(code);
}

}  // namespace

int main(int argc, char** argv) {
    const app::ParseResult parsed =
        app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok())
        return Fail(parsed.error, 2);
    const app::Options& o = parsed.options;
    if (o.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("tangle-arena %s\n", kVersion);
        return 0;
    }
    // Every output is checked before anything runs, so a bad path costs no match.
    if (o.screenshot) {
        if (const std::string bad = engine::CheckOutputTarget(*o.screenshot); !bad.empty())
            return Fail("--screenshot: " + bad, 2);
    }
    std::string why;
    if (o.logFile && !engine::Log::SetFile(*o.logFile, &why))
        return Fail("--log-file: " + why, 2);
    if (o.events && !services::EventLog::Open(*o.events, &why))
        return Fail("--events: " + why, 2);

    const std::string dataDir = o.dataDir.value_or(engine::DefaultDataDirectory());
    const engine::SettingsOpenResult store = engine::SettingsStore::Open(dataDir);
    if (!store.ok())
        return Fail(store.error, 2);

    if (o.assets)
        scenes::SetAssetsDirectory(*o.assets);
    // Text is measured the same way with and without a window.
    engine::Font::SetAssetsDirectory(scenes::AssetsDirectory());
    engine::platform::InstallFontMetrics();
    if (const std::string bad = scenes::CheckContent(); !bad.empty())
        return Fail(bad, 1);
    if (const std::string bad = utils::FakeProfileSettings::Configure(
            scenes::AssetsDirectory() + "/services.json", o.portraitBase);
        !bad.empty())
        return Fail(bad, 2);

    const uint32_t seed = o.seed.value_or(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    engine::Random::InitState(seed);

    contestants::PlayerController::autopilot = o.autopilot;
    if (o.testKeys)
        contestants::PlayerController::testKeys = true;
    if (o.difficulty)
        match::SetDifficultyOverride(*o.difficulty);
    // Sound in a windowed run only, ready before the first scene starts its music; without a
    // sound card the game plays on silently.
    std::unique_ptr<services::audio::AudioSystem> sound;
    std::unique_ptr<engine::platform::AudioDevice> speaker;
    if (!o.headless && !o.screenshot && WantSound()) {
        sound = std::make_unique<services::audio::AudioSystem>();
        speaker = engine::platform::AudioDevice::Open(sound->mixer(), &why);
        if (!speaker) {
            engine::Log::Info("playing without sound: {}", why);
            sound.reset();
        }
    }
    engine::Engine eng;
    scenes::SetUpGame(eng);
    if (o.allowHttp)
        eng.GetSystem<engine::WebRequestSystem>()->SetAllowPlainHttp(true);
    if (!eng.scenes().HasScene(o.scene))
        return Fail("unknown scene '" + o.scene + "'", 2);
    eng.scenes().LoadSceneNow(o.scene);

    if (o.headless) {
        // Nothing could resume a headless run, and its seed must play the same match.
        ui::PauseMenu::allowed = false;
        if (o.screenshot)
            return Fail("--screenshot needs a window (run without --headless)", 2);
        const int frames =
            o.frames.value_or(o.autopilot ? kAutopilotFrameLimit : kDefaultHeadlessFrames);
        const auto wallStart = std::chrono::steady_clock::now();
        int ran = 0;
        while (ran < frames && !eng.quitRequested() && !(o.autopilot && GameOverShown())) {
            // The frame time follows the frame rate the game asked for.
            eng.Frame(1.0f / static_cast<float>(eng.targetFrameRate()));
            ++ran;
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        services::EventLog::Write("summary", {{"frames", ran},
                                              {"game_seconds", engine::Time::time()},
                                              {"wall_seconds", wall.count()}});
        eng.RaiseApplicationQuit();
        SaveSettings();
        return Finish(0);
    }
    if (o.screenshot && !o.frames)
        return Fail("--screenshot needs --frames N", 2);

    engine::platform::WindowOptions window;
    window.width = o.windowWidth;
    window.height = o.windowHeight;
    window.fullscreen = o.fullscreen;
    window.gles = o.gles;
    window.iconSize = 64;
    window.icon = app::DrawWindowIcon(window.iconSize);
    engine::platform::InputBridge bridge;
    engine::platform::RunOptions run;
    run.frames = o.frames.value_or(0);
    if (o.screenshot)
        run.screenshotPath = *o.screenshot;
    run.sink = &bridge;
    run.gamepads = !Offscreen();
    const auto wallStart = std::chrono::steady_clock::now();
    const engine::RenderResult result = engine::platform::RunWindowLoop(eng, window, run);
    SaveSettings();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    services::EventLog::Write("summary", {{"frames", engine::Time::frameCount()},
                                          {"game_seconds", engine::Time::time()},
                                          {"wall_seconds", wall.count()}});
    if (!result.ok)
        return Fail(result.message, 1);
    return Finish(0);
}
