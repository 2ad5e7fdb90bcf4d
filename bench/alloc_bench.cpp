// Heap allocations of frames of play in the main scene (the shipped tuning, seeded), counted by a
// replacement of the global allocator that lives in this benchmark alone: headless, and with the
// render list built every frame (the counting backend stands in for GL), and with the canvases'
// draw list and text layout as the window draws them too. The baseline in the same
// run is the first second of play, whose frames still make what later frames reuse.
//
// With TA_ALLOC_SITES=N set, the N commonest call chains of the counted allocations are printed
// as module+offset lines (addr2line -f -C -e MODULE OFFSET names them).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "contestants/player_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/platform/canvas_rendering.h"
#include "engine/render/font.h"
#include "engine/render/render_system.h"
#include "scenes/game_setup.h"
#include "scenes/main_scene.h"

namespace {

std::atomic<long> g_allocations{0};
bool g_counting = false;
bool g_tracing = false;
constexpr int kDepth = 8;
using Chain = std::array<void*, kDepth>;
std::map<Chain, long>* g_sites = nullptr;

void Note() {
    if (!g_counting)
        return;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (!g_tracing)
        return;
    g_tracing = false;  // the map allocates too
    void* frames[kDepth + 2] = {};
    const int n = backtrace(frames, kDepth + 2);
    Chain chain{};
    for (int i = 2; i < n && i - 2 < kDepth; ++i)
        chain[static_cast<size_t>(i - 2)] = frames[i];
    ++(*g_sites)[chain];
    g_tracing = true;
}

}  // namespace

// This file is the allocator: its delete frees what its new took from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    Note();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    Note();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
    Note();
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

constexpr float kFrameTime = 1.0f / 30.0f;

struct Counts {
    double perFrame = 0.0;
    long least = 0;
    int zeroFrames = 0;
};

Counts CountFrames(engine::Engine& eng, int frames) {
    Counts c;
    c.least = -1;
    long total = 0;
    for (int i = 0; i < frames; ++i) {
        const long before = g_allocations.load();
        g_counting = true;
        eng.Frame(kFrameTime);
        g_counting = false;
        const long n = g_allocations.load() - before;
        total += n;
        c.least = c.least < 0 ? n : std::min(c.least, n);
        c.zeroFrames += n == 0 ? 1 : 0;
    }
    c.perFrame = static_cast<double>(total) / frames;
    return c;
}

void PrintSites(int top) {
    std::vector<std::pair<long, Chain>> sorted;
    for (const auto& [chain, n] : *g_sites)
        sorted.push_back({n, chain});
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int i = 0; i < top && i < static_cast<int>(sorted.size()); ++i) {
        std::fprintf(stderr, "%ld allocations:\n", sorted[static_cast<size_t>(i)].first);
        for (void* addr : sorted[static_cast<size_t>(i)].second) {
            Dl_info info{};
            if (!addr || !dladdr(addr, &info) || !info.dli_fname)
                continue;
            std::fprintf(stderr, "  %s 0x%lx\n", info.dli_fname,
                         static_cast<unsigned long>(static_cast<char*>(addr) -
                                                    static_cast<char*>(info.dli_fbase)) -
                             1);
        }
    }
}

// The match in play: loaded, tapped, the camera swing over; `drawn` adds the render list and
// `canvases` the interface's.
std::unique_ptr<engine::Engine> StartMatch(bool drawn, bool canvases) {
    engine::Log::SetQuiet(true);
    engine::SettingsStore::Instance().DeleteAll();
    engine::Input::Reset();
    contestants::PlayerController::autopilot = true;
    auto eng = std::make_unique<engine::Engine>();
    engine::Random::InitState(7);
    scenes::SetUpGame(*eng);
    if (drawn) {
        auto& render = eng->AddSystem<engine::RenderSystem>();
        eng->SetRendering(true);
        if (canvases) {
            engine::Font::SetAssetsDirectory(scenes::AssetsDirectory());
            engine::platform::InstallFontMetrics();
            engine::platform::InstallCanvasRendering(render);
        }
    }
    eng->scenes().LoadSceneNow("main");
    eng->GetSystem<engine::InputSystem>()->script().Click(2, {270, 480});
    for (int i = 0; i < 30; ++i)
        eng->Frame(kFrameTime);
    return eng;
}

// Arg 0: headless; 1: with the render list; 2: with the canvases drawn too.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    const bool canvases = state.range(0) == 2;
    const char* sites = std::getenv("TA_ALLOC_SITES");
    Counts first, steady;
    for (auto _ : state) {
        auto eng = StartMatch(drawn, canvases);
        first = CountFrames(*eng, 30);
        CountFrames(*eng, 270);
        if (sites) {
            g_sites = new std::map<Chain, long>();
            g_tracing = true;
        }
        steady = CountFrames(*eng, 300);
        g_tracing = false;
        eng.reset();
    }
    contestants::PlayerController::autopilot = false;
    if (sites) {
        PrintSites(std::atoi(sites));
        delete g_sites;
        g_sites = nullptr;
    }
    state.counters["allocs_per_frame"] = steady.perFrame;
    state.counters["least_in_a_frame"] = static_cast<double>(steady.least);
    state.counters["frames_without"] = steady.zeroFrames;
    state.counters["first_second_per_frame"] = first.perFrame;
}
BENCHMARK(BM_SteadyFrameAllocations)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
