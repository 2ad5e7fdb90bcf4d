// Entry point: reads the command line, sets up the engine and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/settings_store.h"
#include "scenes/scenes.h"

namespace {

constexpr const char* kVersion = "0.1.0";
// A headless run with no --frames stops after this many (30 s of play at 30 fps).
constexpr int kDefaultHeadlessFrames = 900;

int Fail(const std::string& message, int code) {
    std::fprintf(stderr, "tangle-arena: %s\n", message.c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const app::ParseResult parsed =
        app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok()) return Fail(parsed.error, 2);
    const app::Options& o = parsed.options;
    if (o.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("tangle-arena %s\n", kVersion);
        return 0;
    }
    if (o.logFile && !engine::Log::SetFile(*o.logFile))
        return Fail("cannot write the log file '" + *o.logFile + "'", 2);

    const std::string dataDir = o.dataDir.value_or(engine::DefaultDataDirectory());
    const engine::SettingsOpenResult store = engine::SettingsStore::Open(dataDir);
    if (!store.ok()) return Fail(store.error, 2);

    const uint32_t seed = o.seed.value_or(static_cast<uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    engine::Random::InitState(seed);

    engine::Engine eng;
    scenes::RegisterAll(eng.scenes());
    if (!eng.scenes().HasScene(o.scene)) return Fail("unknown scene '" + o.scene + "'", 2);
    eng.scenes().LoadSceneNow(o.scene);

    const int frames = o.frames.value_or(kDefaultHeadlessFrames);
    const float frameTime = 1.0f / static_cast<float>(eng.targetFrameRate());
    for (int i = 0; i < frames && !eng.quitRequested(); ++i) eng.Frame(frameTime);
    eng.RaiseApplicationQuit();
    return 0;
}
