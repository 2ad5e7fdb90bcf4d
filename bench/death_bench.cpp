// A big death headless: a bot with 1,700 segments a strand (the longest hair a 64-contestant
// match grows) dies among seven others, and the frames that follow are timed: the frame that
// sheds its hair (850 dropped pick-ups, 6,800 segments gone at once), the frame after (the new
// pick-ups start and slide), the frame their grow-in ends, and every frame until they have come
// to rest. Reported: the worst of those frames and the death frame, against a frame of the same
// arena with no death (the baseline, measured in the same iteration).
//
// The crowded variant is the same death, at 2,300 a strand, in a late 64-contestant arena with
// hair and pick-ups lying about, so the frame that brings back the pick-ups dropped beyond the rim
// (0.35 s after the shed) must look hard for each free spot; it is reported on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "contestants/character.h"
#include "contestants/character_hair.h"
#include "contestants/hair.h"
#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/data/settings_store.h"
#include "engine/physics/sphere_collider.h"
#include "items/collectable.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
#include "scenes/arena_scene.h"

namespace {

constexpr float kFrameTime = 1.0f / 30.0f;
// Long enough for the slowest dropped pick-up to come to rest (about 4 s) after the fall.
constexpr int kFramesAfter = 180;

struct Setting {
    int players;
    float mapSize;
    size_t victimStrand;
    // The crowd: trails of four strands abreast, `trailLength` segments a strand, lying still on
    // the floor, and pick-ups at rest.
    int trails;
    int trailLength;
    int floorPickUps;
};
// Eight contestants on a doubled floor: the death alone.
constexpr Setting kOpen{8, 200.0f, 1700, 0, 0, 0};
// A late 64-contestant arena (the floor 74 in radius, as 105 s into a match) and a victim who
// drops 1,150 pick-ups, about 1,000 of them beyond the rim. The crowd lies still: 16 trails
// (5,100 segments) and 150 pick-ups make free spots about as rare as in a match's own re-placing
// frame (here some 4,500 tries for 1,010 pick-ups; 3,500 for 940 in seed 2's). It is thinner than
// a match's crowd because it is spread evenly, where a match's bunches where the contestants
// went; and it lies still because live bots with long hair coiled at their start would kill each
// other at once.
constexpr Setting kCrowded{64, 74.0f, 2300, 16, 80, 150};

struct Arena {
    std::unique_ptr<engine::Engine> eng;

    explicit Arena(const Setting& setting) {
        engine::Log::SetQuiet(true);
        engine::SettingsStore::Instance().DeleteAll();
        match::Constants c;
        c.PlayerCount = setting.players;
        c.MapSize = setting.mapSize;
        c.MapSizeMin = std::min(c.MapSizeMin, setting.mapSize);
        eng = std::make_unique<engine::Engine>();
        engine::Random::InitState(5);
        scenes::SetUpArena(*eng, c);
        eng->scenes().LoadSceneNow(0);
        eng->Frame(kFrameTime);
        contestants::Character& victim = *Characters().at(1);
        while (victim.GetCharacterHair()->hairList().at(0).size() < setting.victimStrand)
            victim.AddScore();
        std::mt19937 places(11);
        LayTrails(setting, places);
        LayPickUps(setting, places);
        match::GameManager::Instance()->GameStartCB();
        for (int i = 0; i < 30; ++i)
            eng->Frame(kFrameTime);
    }
    ~Arena() {
        eng.reset();
        engine::SettingsStore::Instance().DeleteAll();
    }
    // Hair segments (the hair layer's trigger spheres) along wandering paths that turn back at
    // the rim. They belong to no one, so touching them does nothing. Places in the crowd come
    // from a stream of their own, not the game's.
    void LayTrails(const Setting& setting, std::mt19937& places) {
        constexpr float kGap = 0.5f;
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        const int layer = engine::LayerMask::NameToLayer("Hair");
        const float r = setting.mapSize - 2.0f;
        for (int t = 0; t < setting.trails; ++t) {
            engine::Vector3 p{unit(places) * r * 0.7f, 0.0f, unit(places) * r * 0.7f};
            float heading = unit(places) * 3.14159f;
            for (int i = 0; i < setting.trailLength; ++i) {
                heading += unit(places) * 0.3f;
                engine::Vector3 step{std::cos(heading) * kGap, 0.0f, std::sin(heading) * kGap};
                if (glm::length(p + step) > r) {
                    heading += 3.14159f;
                    step = -step;
                }
                p += step;
                const engine::Vector3 side{-step.z, 0.0f, step.x};
                for (const float across : {-0.9f, -0.3f, 0.3f, 0.9f}) {
                    engine::GameObject& go = eng->activeScene().CreateGameObject("Trail");
                    go.SetLayer(layer);
                    go.transform().SetPosition(p + side * across);
                    auto& col = go.AddComponent<engine::SphereCollider>();
                    col.SetIsTrigger(true);
                    col.SetRadius(0.25f);
                }
            }
        }
    }
    // Pick-ups at rest where dropped hair would leave them: anywhere on the floor, overlapping
    // as they like.
    static void LayPickUps(const Setting& setting, std::mt19937& places) {
        match::SpawnManager& spawner = *match::SpawnManager::Instance();
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        const float r = setting.mapSize - 2.0f;
        for (int laid = 0; laid < setting.floorPickUps;) {
            const float x = unit(places), z = unit(places);
            if (x * x + z * z > 1.0f)
                continue;
            spawner.references.CollectableTemplate.Instantiate(
                {x * r, 0.0f, z * r}, engine::Identity(), spawner.references.CollectableContainer);
            ++laid;
        }
    }
    static const std::vector<contestants::Character*>& Characters() {
        return match::SpawnManager::Instance()->Characters();
    }
    // Pick-ups shrinking away beyond the rim, to come back at the end of their shrink.
    int Replacing() const {
        int n = 0;
        for (engine::GameObject* go : eng->activeScene().FindGameObjectsWithTag("Collectable"))
            if (const auto* c = go->GetComponent<items::Collectable>(); c && c->replacing())
                ++n;
        return n;
    }
    double TimedFrame() {
        const auto before = std::chrono::steady_clock::now();
        eng->Frame(kFrameTime);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
            .count();
    }
};

void RunDeath(benchmark::State& state, const Setting& setting) {
    double worst = 0.0, shed = 0.0, after = 0.0, quiet = 0.0, replace = 0.0;
    int over5 = 0, replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto arena = std::make_unique<Arena>(setting);
        state.ResumeTiming();
        // The same arena's frames before the death: the cost of a frame with nothing dropped.
        std::vector<double> before;
        for (int i = 0; i < 15; ++i)
            before.push_back(arena->TimedFrame());
        std::nth_element(before.begin(), before.begin() + 7, before.end());
        quiet = before[7];
        contestants::Character& victim = *Arena::Characters().at(1);
        victim.Die();
        worst = shed = after = replace = 0.0;
        over5 = replaced = 0;
        int shedFrame = -1;
        for (int i = 0; i < kFramesAfter; ++i) {
            const int shrinking = shedFrame >= 0 ? arena->Replacing() : 0;
            const double ms = arena->TimedFrame();
            // The hair is shed once the fall has run.
            if (shedFrame < 0 && victim.GetCharacterHair()->hairList().empty()) {
                shedFrame = i;
                shed = ms;
            } else if (shedFrame >= 0 && i == shedFrame + 1) {
                after = ms;
            } else if (shedFrame >= 0) {
                // The frame that brings back the most pick-ups: those dropped beyond the rim.
                if (const int back = shrinking - arena->Replacing(); back > replaced) {
                    replaced = back;
                    replace = ms;
                }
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
    state.counters["replace_frame_ms"] = replace;
    state.counters["replaced"] = replaced;
    state.counters["worst_ms"] = worst;
    state.counters["frames_over_5ms"] = over5;
}
void BM_BigDeath(benchmark::State& state) {
    RunDeath(state, kOpen);
}
BENCHMARK(BM_BigDeath)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BigDeathCrowded(benchmark::State& state) {
    RunDeath(state, kCrowded);
}
BENCHMARK(BM_BigDeathCrowded)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The shed alone: the victim's 9,200 segments (2,300 a strand) leave the physics and the scene
// as its death takes them, strand by strand, timed around that one call. The crowded arena has
// more hair in the grid's cells and lists. The arena is then let go without another frame: its
// hair still lists the shed segments, which only a frame would free.
void RunShed(benchmark::State& state, Setting setting) {
    setting.victimStrand = 2300;
    std::vector<double> times;
    size_t segments = 0;
    for (auto _ : state) {
        auto arena = std::make_unique<Arena>(setting);
        contestants::Character& victim = *Arena::Characters().at(1);
        std::vector<engine::GameObject*> shed;
        for (const auto& strand : victim.GetCharacterHair()->hairList())
            for (contestants::Hair* h : strand)
                shed.push_back(&h->gameObject());
        segments = shed.size();
        engine::Scene& scene = arena->eng->activeScene();
        const auto before = std::chrono::steady_clock::now();
        scene.Shed(shed);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        state.SetIterationTime(s);
        times.push_back(s * 1e3);
        arena.reset();
    }
    std::sort(times.begin(), times.end());
    state.counters["shed_ms_median"] = times[times.size() / 2];
    state.counters["shed_ms_min"] = times.front();
    state.counters["ns_a_segment"] = times[times.size() / 2] * 1e6 / static_cast<double>(segments);
}
void BM_Shed(benchmark::State& state) {
    RunShed(state, kOpen);
}
BENCHMARK(BM_Shed)->Iterations(9)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ShedCrowded(benchmark::State& state) {
    RunShed(state, kCrowded);
}
BENCHMARK(BM_ShedCrowded)->Iterations(9)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
