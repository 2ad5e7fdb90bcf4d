// Whole matches through the main scene, headless, as `tangle-arena --headless --autopilot --assets
// DIR` plays them, with DIR's tuning asking for 64 contestants (and 64 looks): how many times
// faster than real time (30 frames a second) the whole match runs, its worst frame, and its frames
// against a 4-contestant match of the same seed played in the same run.
//
// With TA_FRAME_COSTS=FILE set, the 64-contestant match's frames are written to FILE as CSV (frame,
// game time, milliseconds, pick-ups, pick-ups still sliding on a body, contestants alive after the
// frame, and the hair segments a dead contestant dropped in it and those cut from living ones), so
// that each costly frame can be told apart; scripts/frame_plot draws them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "contestants/character.h"
#include "contestants/character_hair.h"
#include "contestants/player_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "items/collectable.h"
#include "match/spawn_manager.h"
#include "scenes/game_setup.h"
#include "scenes/main_scene.h"
#include "support/assets_copy.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrameTime = 1.0f / 30.0f;
// A match ends with its last contestant standing; one that does not stops after this long.
constexpr float kLongestMatch = 240.0f;

struct FrameRecord {
    float time;
    double ms;
    int pickUps;
    int sliding;
    int alive;
    int dropped;
    int cut;
};

struct MatchRun {
    std::vector<FrameRecord> frames;
    double wallSeconds = 0.0;
    float gameSeconds = 0.0f;
};

int Alive() {
    int alive = 0;
    for (const contestants::Character* c : match::SpawnManager::Instance()->Characters())
        alive += c->Died() ? 0 : 1;
    return alive;
}

// How many hair segments each contestant has; what they lost since `counts` was taken goes to
// `f`: a dead one's loss is its death's drop, a living one's a cut.
void CountHairLost(std::vector<int>& counts, FrameRecord& f) {
    const match::SpawnManager* spawner = match::SpawnManager::Instance();
    if (!spawner)
        return;
    const auto& characters = spawner->Characters();
    counts.resize(std::max(counts.size(), characters.size()), 0);
    for (size_t i = 0; i < characters.size(); ++i) {
        const contestants::CharacterHair* h = characters[i]->GetCharacterHair();
        int n = 0;
        if (h)
            for (const auto& strand : h->hairList())
                n += static_cast<int>(strand.size());
        if (n < counts[i])
            (characters[i]->Died() ? f.dropped : f.cut) += counts[i] - n;
        counts[i] = n;
    }
}

// Plays one whole match headless from the scene load; `census` also counts the pick-ups each
// frame (outside the time measured: the wall time is the load's and the frames' alone).
MatchRun PlayMatch(int players, uint32_t seed, bool census) {
    const bench::AssetsCopy assets(players);
    scenes::SetAssetsDirectory(assets.dir);
    engine::SettingsStore::Instance().DeleteAll();
    engine::Input::Reset();
    contestants::PlayerController::autopilot = true;
    engine::Log::SetQuiet(true);
    MatchRun run;
    std::vector<int> hair;
    auto eng = std::make_unique<engine::Engine>();
    engine::Random::InitState(seed);
    scenes::SetUpGame(*eng);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    eng->scenes().LoadSceneNow("main");
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.frames.reserve(static_cast<size_t>(kLongestMatch / kFrameTime) + 64);
    for (;;) {
        const auto before = Clock::now();
        eng->Frame(kFrameTime);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        run.wallSeconds += ms / 1000.0;
        FrameRecord f{engine::Time::time(), ms, 0, 0, 0, 0, 0};
        if (census) {
            for (engine::GameObject* go : eng->activeScene().FindGameObjectsWithTag("Collectable"))
                if (const auto* c = go->GetComponent<items::Collectable>(); c && go->activeSelf()) {
                    ++f.pickUps;
                    f.sliding += c->sliding() ? 1 : 0;
                }
            CountHairLost(hair, f);
        }
        f.alive = match::SpawnManager::Instance() ? Alive() : 0;
        run.frames.push_back(f);
        if (engine::Time::time() > kLongestMatch ||
            (match::SpawnManager::Instance() && f.alive <= 1))
            break;
    }
    run.gameSeconds = engine::Time::time();
    eng.reset();
    contestants::PlayerController::autopilot = false;
    return run;
}

double MedianMs(std::vector<FrameRecord> frames) {
    if (frames.empty())
        return 0.0;
    auto mid = frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2);
    std::nth_element(frames.begin(), mid, frames.end(),
                     [](const FrameRecord& a, const FrameRecord& b) { return a.ms < b.ms; });
    return mid->ms;
}

void WriteCsv(const MatchRun& run, const char* path) {
    std::FILE* f = std::fopen(path, "w");
    if (!f)
        return;
    std::fprintf(f, "frame,time,ms,pickups,sliding,alive,dropped,cut\n");
    for (size_t i = 0; i < run.frames.size(); ++i) {
        const FrameRecord& r = run.frames[i];
        std::fprintf(f, "%zu,%.4f,%.4f,%d,%d,%d,%d,%d\n", i + 1, static_cast<double>(r.time), r.ms,
                     r.pickUps, r.sliding, r.alive, r.dropped, r.cut);
    }
    std::fclose(f);
}

// One iteration: the 64-contestant match of seed state.range(0), then the 4-contestant one.
// Seeds 2 and 11 are the long matches measured from the start; 3, 7 and 19 add shorter ones.
void BM_MainScene64Match(benchmark::State& state) {
    const auto seed = static_cast<uint32_t>(state.range(0));
    const char* csv = std::getenv("TA_FRAME_COSTS");
    MatchRun big, small;
    for (auto _ : state) {
        big = PlayMatch(64, seed, csv != nullptr);
        small = PlayMatch(4, seed, false);
    }
    if (csv)
        WriteCsv(big, csv);
    // The loading frame is left out of the frames of play; its stall is measured on its own.
    const auto play = [](const MatchRun& r) {
        return std::vector<FrameRecord>(r.frames.begin() + (r.frames.empty() ? 0 : 1),
                                        r.frames.end());
    };
    const std::vector<FrameRecord> frames = play(big);
    double worst = 0.0;
    int over5 = 0, over4 = 0;
    for (const FrameRecord& f : frames) {
        worst = std::max(worst, f.ms);
        over5 += f.ms > 5.0 ? 1 : 0;
        over4 += f.ms > 4.0 ? 1 : 0;
    }
    const double median = MedianMs(frames);
    state.counters["game_s"] = big.gameSeconds;
    state.counters["x_real_time"] = big.gameSeconds / big.wallSeconds;
    state.counters["x_real_time_4"] = small.gameSeconds / small.wallSeconds;
    state.counters["first_frame_ms"] = big.frames.empty() ? 0.0 : big.frames.front().ms;
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = worst;
    state.counters["worst_over_median"] = median > 0.0 ? worst / median : 0.0;
    state.counters["frames_over_5ms"] = over5;
    state.counters["frames_over_4ms"] = over4;
    // The first frame of play, after the loading frame: first-time work shows here.
    state.counters["frame_2_ms"] = frames.empty() ? 0.0 : frames.front().ms;
    state.counters["median_over_4"] = median / std::max(1e-9, MedianMs(play(small)));
}
BENCHMARK(BM_MainScene64Match)
    ->Arg(2)
    ->Arg(11)
    ->Arg(3)
    ->Arg(7)
    ->Arg(19)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
