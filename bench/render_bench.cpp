// The tube renderer's rebuild against the cheapest way to produce the same vertex data, the draw
// calls of the demo scene's frame, and the CPU side of drawing an arena of 4 and of 64
// long-haired characters with the game's look (shadows, second passes) against the plain one.
// One frame of four long-haired characters is 16 tubes of 1,000 points with 8 edges each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "contestants/character.h"
#include "contestants/character_hair.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/data/settings_store.h"
#include "engine/render/camera.h"
#include "engine/render/demo_scene.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/tube_renderer.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
#include "scenes/arena_scene.h"

namespace {

constexpr int kTubes = 16;
constexpr int kPoints = 1000;
constexpr int kEdges = 8;

// A strand trailing on the floor with a gentle wave, as hair does behind a running character.
std::vector<engine::Vector3> Strand(int tube, float phase) {
    std::vector<engine::Vector3> p(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const float t = static_cast<float>(i) * 0.5f;
        p[static_cast<size_t>(i)] = {0.2f * static_cast<float>(tube) + std::sin(t * 0.1f + phase),
                                     0.1f, -t};
    }
    return p;
}

// Two frames of every strand, played in turns.
struct Strands {
    std::vector<std::vector<engine::Vector3>> frames[2];
    Strands() {
        for (int k = 0; k < kTubes; ++k) {
            frames[0].push_back(Strand(k, 0.0f));
            frames[1].push_back(Strand(k, 0.5f));
        }
    }
    const std::vector<std::vector<engine::Vector3>>& operator[](int frame) const {
        return frames[frame & 1];
    }
};

// The 16 capped tubes in a scene of their own.
struct TubeScene {
    engine::Engine eng;
    std::vector<engine::TubeRenderer*> tubes;
    TubeScene() {
        eng.scenes().Register(0, "bench", {});
        eng.scenes().LoadSceneNow(0);
        for (int k = 0; k < kTubes; ++k) {
            auto& t =
                eng.activeScene().CreateGameObject("tube").AddComponent<engine::TubeRenderer>();
            t.SetEdges(kEdges);
            t.SetCaps(true);
            tubes.push_back(&t);
        }
    }
    // The game replaces every list each frame; the render system rebuilds each once.
    void Rebuild(const std::vector<std::vector<engine::Vector3>>& s) {
        for (int k = 0; k < kTubes; ++k)
            tubes[static_cast<size_t>(k)]->SetPoints(s[static_cast<size_t>(k)]);
        engine::RenderSystem::PrepareFrame();
    }
};

void BM_Rebuild16TubesOf1000Points(benchmark::State& state) {
    TubeScene scene;
    const Strands strands;
    const auto& tubes = scene.tubes;
    int frame = 0;
    for (auto _ : state) {
        scene.Rebuild(strands[frame++]);
        benchmark::DoNotOptimize(tubes[0]->mesh().vertices().data());
    }
    state.SetItemsProcessed(state.iterations() * kTubes * kPoints);
    state.counters["vertices"] = static_cast<double>(tubes[0]->mesh().vertexCount() * kTubes);
}
BENCHMARK(BM_Rebuild16TubesOf1000Points)->Unit(benchmark::kMicrosecond);

// The baseline: the same number of vertices (rings and caps) written into plain arrays from
// precomputed ring offsets: no frames, no trigonometry, no bookkeeping. Kept out of line so that
// the compiler cannot fold it into the benchmark loop.
struct PlainTubes {
    size_t perTube = engine::TubeRenderer::VertexCount(kPoints, kEdges, true);
    std::vector<std::vector<engine::MeshVertex>> out = std::vector<std::vector<engine::MeshVertex>>(
        kTubes, std::vector<engine::MeshVertex>(perTube));
    engine::Vector3 ring[kEdges + 1];

    PlainTubes() {
        for (int j = 0; j <= kEdges; ++j) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(j) / kEdges;
            ring[j] = {std::cos(a), std::sin(a), 0.0f};
        }
    }

    [[gnu::noinline]] void Write(const std::vector<std::vector<engine::Vector3>>& strands) {
        for (int k = 0; k < kTubes; ++k) {
            engine::MeshVertex* v = out[static_cast<size_t>(k)].data();
            const engine::Vector3* p = strands[static_cast<size_t>(k)].data();
            for (int i = 0; i < kPoints; ++i)
                for (int j = 0; j <= kEdges; ++j)
                    *v++ = {p[i] + ring[j] * 0.1f,
                            ring[j],
                            {static_cast<float>(j) / kEdges, static_cast<float>(i)}};
            for (size_t c = static_cast<size_t>(kPoints) * (kEdges + 1); c < perTube; ++c)
                *v++ = {p[0], {0, 0, -1}, {0.5f, 0.5f}};
        }
        benchmark::ClobberMemory();
    }
};

void BM_Write16TubesOfVertexDataPlain(benchmark::State& state) {
    PlainTubes plain;
    const Strands strands;
    int frame = 0;
    for (auto _ : state)
        plain.Write(strands[frame++]);
    state.SetItemsProcessed(state.iterations() * kTubes * kPoints);
}
BENCHMARK(BM_Write16TubesOfVertexDataPlain)->Unit(benchmark::kMicrosecond);

// Both of the above in turns, so that a busy machine slows both alike; the counter "ratio" is
// the fastest rebuild over the fastest plain write (the goal is 1.5 at most).
void BM_TubeRebuildOverPlainWrite(benchmark::State& state) {
    TubeScene scene;
    const Strands strands;
    PlainTubes plain;
    using Clock = std::chrono::steady_clock;
    double bestTube = 1e30, bestPlain = 1e30;
    int frame = 0;
    for (auto _ : state) {
        const auto& s = strands[frame++];
        const auto t0 = Clock::now();
        scene.Rebuild(s);
        const auto t1 = Clock::now();
        plain.Write(s);
        const auto t2 = Clock::now();
        bestTube = std::min(bestTube, std::chrono::duration<double>(t1 - t0).count());
        bestPlain = std::min(bestPlain, std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["ratio"] = bestTube / bestPlain;
    state.counters["rebuild_us"] = bestTube * 1e6;
    state.counters["plain_us"] = bestPlain * 1e6;
}
BENCHMARK(BM_TubeRebuildOverPlainWrite)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Draw calls of one demo frame (the counting backend counts what the GL backend issues).
void BM_DemoSceneFrame(benchmark::State& state) {
    engine::Engine eng;
    eng.scenes().Register(0, "demo", engine::PopulateDemoScene);
    eng.scenes().LoadSceneNow(0);
    auto& render = eng.AddSystem<engine::RenderSystem>();
    eng.SetRendering(true);
    for (auto _ : state)
        eng.Frame(1.0f / 30.0f);
    state.counters["draw_calls"] = render.lastStats().drawCalls;
    state.counters["triangles"] = static_cast<double>(render.lastStats().triangles);
}
BENCHMARK(BM_DemoSceneFrame)->Unit(benchmark::kMicrosecond);

// A running arena of `characters` bots with long hair, seen from the game's camera height above
// the first of them.
struct DrawnArena {
    std::unique_ptr<engine::Engine> eng;
    engine::RenderSystem* render = nullptr;

    explicit DrawnArena(int characters) {
        engine::Log::SetQuiet(true);
        engine::SettingsStore::Instance().DeleteAll();
        match::Constants c;
        c.PlayerCount = characters;
        const float room = std::sqrt(static_cast<float>(characters) / 4.0f);
        c.MapSize *= room;
        c.MapSizeMin *= room;
        eng = std::make_unique<engine::Engine>();
        engine::Random::InitState(7);
        scenes::SetUpArena(*eng, c);
        eng->scenes().LoadSceneNow(0);
        render = &eng->AddSystem<engine::RenderSystem>();
        eng->Frame(kFrameTime);
        for (contestants::Character* ch : match::SpawnManager::Instance()->Characters())
            while (ch->GetCharacterHair()->hairList().at(0).size() < 200)
                ch->AddScore();
        match::GameManager::Instance()->GameStartCB();
        auto& cam = eng->activeScene().CreateGameObject("Camera").AddComponent<engine::Camera>();
        cam.gameObject().SetTag("MainCamera");
        cam.farClipPlane = 600.0f;
        cam.transform().SetEulerAngles({55, 0, 0});
        for (int i = 0; i < 20; ++i)
            Step();
    }
    ~DrawnArena() { engine::SettingsStore::Instance().DeleteAll(); }
    // A frame of play without drawing, the camera following the first character.
    void Step() {
        eng->SetRendering(false);
        eng->Frame(kFrameTime);
        const auto& all = match::SpawnManager::Instance()->Characters();
        if (!all.empty())
            engine::Camera::main()->transform().SetPosition(all.front()->transform().position() +
                                                            engine::Vector3(0, 24, -17));
        engine::RenderSystem::PrepareFrame();
    }
    static constexpr float kFrameTime = 1.0f / 30.0f;
};

// The same frame drawn with the look and without it, in turns; "ratio" is the fastest with over
// the fastest without (the goal is 1.5 at most). The counting backend stands in for GL.
void BM_ArenaFrameLookOverPlain(benchmark::State& state) {
    DrawnArena arena(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double bestLook = 1e30, bestPlain = 1e30;
    bool lookFirst = true;
    for (auto _ : state) {
        arena.Step();
        // Each goes first in turn: the first draw after a step finds colder caches.
        for (bool look : {lookFirst, !lookFirst}) {
            arena.render->shadows = look;
            const auto t0 = Clock::now();
            arena.render->Render();
            const double t = std::chrono::duration<double>(Clock::now() - t0).count();
            double& best = look ? bestLook : bestPlain;
            best = std::min(best, t);
        }
        lookFirst = !lookFirst;
    }
    arena.render->shadows = true;
    arena.render->Render();
    const int withLook = arena.render->lastStats().drawCalls;
    state.counters["ratio"] = bestLook / bestPlain;
    state.counters["look_us"] = bestLook * 1e6;
    state.counters["plain_us"] = bestPlain * 1e6;
    state.counters["draw_calls"] = withLook;
}
BENCHMARK(BM_ArenaFrameLookOverPlain)->Arg(4)->Arg(64)->Unit(benchmark::kMicrosecond);

// Whole frames of the running arena drawn (game, hair, physics and the drawing's CPU side, the
// counting backend standing in for GL), with the changed tubes rebuilt only where a camera sees
// them against every changed tube rebuilt, in turns; "ratio" is the fastest of the first over
// the fastest of the second, and "render_ratio" the same for the drawing phase alone.
void BM_ArenaFrameSeenTubesOverAllTubes(benchmark::State& state) {
    DrawnArena arena(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double best[2] = {1e30, 1e30}, bestRender[2] = {1e30, 1e30};
    bool seenFirst = true;
    int culled = 0;
    for (auto _ : state) {
        for (bool seen : {seenFirst, !seenFirst}) {
            arena.render->buildOnlySeen = seen;
            // A whole frame drawn.
            arena.eng->SetRendering(true);
            const auto t0 = Clock::now();
            arena.eng->Frame(DrawnArena::kFrameTime);
            const double frame = std::chrono::duration<double>(Clock::now() - t0).count();
            // A frame of play, then its drawing alone.
            arena.eng->SetRendering(false);
            arena.eng->Frame(DrawnArena::kFrameTime);
            const auto t1 = Clock::now();
            arena.render->Render();
            const double render = std::chrono::duration<double>(Clock::now() - t1).count();
            best[seen] = std::min(best[seen], frame);
            bestRender[seen] = std::min(bestRender[seen], render);
            if (seen)
                culled = arena.render->lastStats().culled;
            const auto& all = match::SpawnManager::Instance()->Characters();
            if (!all.empty())
                engine::Camera::main()->transform().SetPosition(
                    all.front()->transform().position() + engine::Vector3(0, 24, -17));
        }
        seenFirst = !seenFirst;
    }
    state.counters["ratio"] = best[1] / best[0];
    state.counters["seen_us"] = best[1] * 1e6;
    state.counters["all_us"] = best[0] * 1e6;
    state.counters["render_ratio"] = bestRender[1] / bestRender[0];
    state.counters["render_seen_us"] = bestRender[1] * 1e6;
    state.counters["render_all_us"] = bestRender[0] * 1e6;
    state.counters["culled"] = culled;
}
BENCHMARK(BM_ArenaFrameSeenTubesOverAllTubes)->Arg(4)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
