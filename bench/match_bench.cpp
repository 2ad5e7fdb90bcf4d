// A whole headless match of four contestants, as the game runs it: how much faster than real time
// (30 frames a second) the frame loop goes.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "match/game_manager.h"
#include "scenes/game_setup.h"

namespace {

constexpr float kFrameTime = 1.0f / 30.0f;

// A match in play: loaded, tapped, past the camera swing.
std::unique_ptr<engine::Engine> StartMatch() {
    auto eng = std::make_unique<engine::Engine>();
    engine::Random::InitState(7);
    engine::Log::SetQuiet(true);
    scenes::SetUpGame(*eng);
    eng->scenes().LoadSceneNow("main");
    eng->GetSystem<engine::InputSystem>()->script().Click(2, {270, 480});
    for (int i = 0; i < 30; ++i)
        eng->Frame(kFrameTime);
    return eng;
}

void BM_HeadlessMatchFrame(benchmark::State& state) {
    auto eng = StartMatch();
    int frames = 0;
    for (auto _ : state) {
        eng->Frame(kFrameTime);
        // A decided match is started again, so every frame measured is a frame of play.
        if (match::GameManager::Instance()->State() == match::GameManager::STATES::GAMEOVER &&
            ++frames > 200) {
            state.PauseTiming();
            eng.reset();  // one engine at a time, as in the game
            eng = StartMatch();
            frames = 0;
            state.ResumeTiming();
        }
    }
    // Real time covers kFrameTime per frame; the counter reads how many times faster we are.
    state.counters["x_real_time"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrameTime, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessMatchFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
