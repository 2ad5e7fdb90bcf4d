// A big death's drop of pick-ups, headless: 1,150 pick-ups dropped along lost hair at once (the
// longest hair of a 64-contestant match), made from parked pick-ups that were taken earlier
// (recycled), built from the template (built, the baseline, measured in the same iteration), or
// woken from a stock made ahead (stocked: copies built before the drop that never lived).
// Reported for each: the drop's time and heap allocations per pick-up, and the next frame (the
// new pick-ups start, take their bodies and slide). Heap allocations are counted by the
// benchmarks' counting allocator; with TA_ALLOC_SITES set, the call chains of a recycled drop's
// allocations are printed as module+offset lines (addr2line -f -C -e MODULE OFFSET names them).
#include <benchmark/benchmark.h>
#include <execinfo.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "contestants/character.h"
#include "contestants/hair.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/data/settings_store.h"
#include "items/collectable.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
#include "scenes/arena_scene.h"
#include "scenes/prefabs.h"
#include "support/counting_new.h"

namespace {

bool g_counting = false;
bool g_tracing = false;

void Note() {
    if (!g_counting || !g_tracing)
        return;
    g_tracing = false;
    void* frames[10] = {};
    const int n = backtrace(frames, 10);
    backtrace_symbols_fd(frames, n, 2);
    g_tracing = true;
}

// Installed before main, so the hook sees every allocation the benchmark makes.
const bool kHooked = (bench::SetAllocationHook(&Note), true);

constexpr float kFrameTime = 1.0f / 30.0f;
constexpr size_t kDropped = 1150;

struct Arena {
    std::unique_ptr<engine::Engine> eng;
    std::vector<contestants::Hair*> lost;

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
        match::GameManager::Instance()->GameStartCB();
        // Lost hair lying in a spiral over the arena, as a long strand does.
        const int every = static_cast<int>(std::ceil(1.0f / c.HairGap));
        engine::Scene& scene = eng->activeScene();
        for (size_t i = 0; i < kDropped * static_cast<size_t>(every); ++i) {
            const float t = static_cast<float>(i) * 0.01f;
            engine::GameObject& go = scene.CreateGameObject("Lost");
            go.transform().SetPosition({(5.0f + t) * std::cos(t), 0.0f, (5.0f + t) * std::sin(t)});
            lost.push_back(&go.AddComponent<contestants::Hair>());
        }
        for (int i = 0; i < 10; ++i)
            eng->Frame(kFrameTime);
    }
    ~Arena() {
        eng.reset();
        engine::SettingsStore::Instance().DeleteAll();
    }

    struct Drop {
        double ms = 0.0, nextMs = 0.0;
        long allocations = 0;
        size_t count = 0;
    };
    // Drops a pick-up every few lost segments, times the drop and the frame after, then has
    // every pick-up taken (parked at the frame's end).
    Drop DropAndTake() {
        match::SpawnManager& spawner = *match::SpawnManager::Instance();
        engine::Scene& scene = eng->activeScene();
        const size_t before = scene.FindObjectsOfType<items::Collectable>().size();
        const auto texture = spawner.Characters().at(1)->GetSkinTexture();
        Drop d;
        const long allocations = bench::Allocations();
        const auto t0 = std::chrono::steady_clock::now();
        g_counting = true;
        spawner.SpawnCollectables(lost, texture);
        g_counting = false;
        const auto t1 = std::chrono::steady_clock::now();
        d.allocations = bench::Allocations() - allocations;
        d.ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        eng->Frame(kFrameTime);
        d.nextMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1)
                       .count();
        const std::vector<items::Collectable*> all = scene.FindObjectsOfType<items::Collectable>();
        d.count = all.size() - before;
        for (items::Collectable* c : all)
            c->Destroy();
        eng->Frame(kFrameTime);
        return d;
    }
};

void BM_RecycledDrop(benchmark::State& state) {
    auto arena = std::make_unique<Arena>();
    match::SpawnManager& spawner = *match::SpawnManager::Instance();
    // The first drop builds what later drops recycle.
    arena->DropAndTake();
    if (std::getenv("TA_ALLOC_SITES")) {
        g_tracing = true;
        arena->DropAndTake();
        g_tracing = false;
    }
    double built = 0.0, recycled = 0.0, stocked = 0.0, builtNext = 0.0, recycledNext = 0.0;
    double stockedNext = 0.0, builtAllocs = 0.0, recycledAllocs = 0.0, stockedAllocs = 0.0;
    size_t count = 0;
    int n = 0;
    for (auto _ : state) {
        const Arena::Drop r = arena->DropAndTake();
        // A new copy of the template has nothing parked: its drop builds every pick-up.
        const engine::Prefab kept = spawner.references.CollectableTemplate;
        spawner.references.CollectableTemplate = scenes::CollectableTemplate();
        const Arena::Drop b = arena->DropAndTake();
        // A new copy stocked ahead (outside the time): its drop wakes parked copies that never
        // lived.
        spawner.references.CollectableTemplate = scenes::CollectableTemplate();
        spawner.references.CollectableTemplate.Stock(kDropped);
        const Arena::Drop s = arena->DropAndTake();
        spawner.references.CollectableTemplate = kept;
        recycled += r.ms;
        built += b.ms;
        stocked += s.ms;
        stockedNext += s.nextMs;
        stockedAllocs += static_cast<double>(s.allocations);
        recycledNext += r.nextMs;
        builtNext += b.nextMs;
        recycledAllocs += static_cast<double>(r.allocations);
        builtAllocs += static_cast<double>(b.allocations);
        count = r.count;
        ++n;
    }
    const double per = 1000.0 / static_cast<double>(count * static_cast<size_t>(n));
    state.counters["pickups"] = static_cast<double>(count);
    state.counters["recycled_us_each"] = recycled * per;
    state.counters["built_us_each"] = built * per;
    state.counters["stocked_us_each"] = stocked * per;
    state.counters["recycled_over_built"] = recycled / built;
    state.counters["stocked_over_built"] = stocked / built;
    state.counters["stocked_next_frame_ms"] = stockedNext / n;
    state.counters["stocked_allocs_each"] = stockedAllocs * per / 1000.0;
    state.counters["recycled_next_frame_ms"] = recycledNext / n;
    state.counters["built_next_frame_ms"] = builtNext / n;
    state.counters["recycled_allocs_each"] = recycledAllocs * per / 1000.0;
    state.counters["built_allocs_each"] = builtAllocs * per / 1000.0;
}
BENCHMARK(BM_RecycledDrop)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
