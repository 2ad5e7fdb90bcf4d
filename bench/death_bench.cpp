// A big death headless: a bot with 1,700 segments a strand (the longest hair a 64-contestant
// match grows) dies among seven others, and the frames that follow are timed: the frame that
// sheds its hair (850 dropped pick-ups, 6,800 segments gone at once), the frame after (the new
// pick-ups start and slide), the frame their grow-in ends, and every frame until they have come
// to rest. Reported: the worst of those frames and the death frame, against a frame of the same
// arena with no death (the baseline, measured in the same iteration).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "contestants/character.h"
#include "contestants/character_hair.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/data/settings_store.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
#include "scenes/arena_scene.h"

namespace {

constexpr float kFrameTime = 1.0f / 30.0f;
constexpr size_t kLongStrand = 1700;
// Long enough for the slowest dropped pick-up to come to rest (about 4 s) after the fall.
constexpr int kFramesAfter = 180;

struct Arena {
    std::unique_ptr<engine::Engine> eng;

    Arena() {
        engine::Log::SetQuiet(true);
        engine::SettingsStore::Instance().DeleteAll();
        match::Constants c;
        c.PlayerCount = 8;
        c.MapSize *= 2.0f;
        c.MapSizeMin *= 2.0f;
        eng = std::make_unique<engine::Engine>();
        engine::Random::InitState(5);
        scenes::SetUpArena(*eng, c);
        eng->scenes().LoadSceneNow(0);
        eng->Frame(kFrameTime);
        contestants::Character& victim = *Characters().at(1);
        while (victim.GetCharacterHair()->hairList().at(0).size() < kLongStrand)
            victim.AddScore();
        match::GameManager::Instance()->GameStartCB();
        for (int i = 0; i < 30; ++i)
            eng->Frame(kFrameTime);
    }
    ~Arena() {
        eng.reset();
        engine::SettingsStore::Instance().DeleteAll();
    }
    static const std::vector<contestants::Character*>& Characters() {
        return match::SpawnManager::Instance()->Characters();
    }
    double TimedFrame() {
        const auto before = std::chrono::steady_clock::now();
        eng->Frame(kFrameTime);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
            .count();
    }
};

void BM_BigDeath(benchmark::State& state) {
    double worst = 0.0, shed = 0.0, after = 0.0, quiet = 0.0;
    int over5 = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto arena = std::make_unique<Arena>();
        state.ResumeTiming();
        // The same arena's frames before the death: the cost of a frame with nothing dropped.
        std::vector<double> before;
        for (int i = 0; i < 15; ++i)
            before.push_back(arena->TimedFrame());
        std::nth_element(before.begin(), before.begin() + 7, before.end());
        quiet = before[7];
        contestants::Character& victim = *Arena::Characters().at(1);
        victim.Die();
        worst = shed = after = 0.0;
        over5 = 0;
        int shedFrame = -1;
        for (int i = 0; i < kFramesAfter; ++i) {
            const double ms = arena->TimedFrame();
            // The hair is shed once the fall has run.
            if (shedFrame < 0 && victim.GetCharacterHair()->hairList().empty()) {
                shedFrame = i;
                shed = ms;
            } else if (shedFrame >= 0 && i == shedFrame + 1) {
                after = ms;
            }
            worst = std::max(worst, ms);
            over5 += ms > 5.0 ? 1 : 0;
        }
        state.PauseTiming();
        arena.reset();
        state.ResumeTiming();
    }
    state.counters["quiet_frame_ms"] = quiet;
    state.counters["shed_frame_ms"] = shed;
    state.counters["next_frame_ms"] = after;
    state.counters["worst_ms"] = worst;
    state.counters["frames_over_5ms"] = over5;
}
BENCHMARK(BM_BigDeath)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
