// The hair at full length: the chain arithmetic alone on bare arrays, then through the game's own
// components the follow pass and tube point lists of four characters with 1,020 segments each,
// and a crowded arena of 64 such characters played headless (bots, follow pass, tubes, physics
// and trigger contacts included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "contestants/bot_controller.h"
#include "contestants/character.h"
#include "contestants/character_hair.h"
#include "contestants/hair_chain.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/data/settings_store.h"
#include "match/bot_profiles.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
#include "scenes/arena_scene.h"
#include "scenes/main_scene.h"

namespace {

constexpr float kFrameTime = 1.0f / 30.0f;
// The longest head start a bot can get: 10 + 49 x 5 segments a strand.
constexpr size_t kFullStrand = 255;

struct Arena {
    std::unique_ptr<engine::Engine> eng;

    // `difficulty`, when given, deals the shipped catalogue's mix of bot personalities.
    explicit Arena(int characters, uint32_t seed = 11, const char* difficulty = nullptr) {
        engine::Log::SetQuiet(true);
        engine::SettingsStore::Instance().DeleteAll();
        match::Constants c;
        c.PlayerCount = characters;
        c.HairDownDir = {0, -1, 0};
        // As much room per character as the four-player game has.
        const float room = std::sqrt(static_cast<float>(characters) / 4.0f);
        c.MapSize *= room;
        c.MapSizeMin *= room;
        eng = std::make_unique<engine::Engine>();
        engine::Random::InitState(seed);
        scenes::SetUpArena(*eng, c);
        eng->scenes().LoadSceneNow(0);
        eng->Frame(kFrameTime);  // the hair is built at the end of the first frame
        if (difficulty) {
            const match::BotCatalogue bots =
                match::LoadBotCatalogue(scenes::AssetsDirectory() + "/bots.json").catalogue;
            for (contestants::Character* ch : Characters())
                if (auto* bot = ch->gameObject().GetComponent<contestants::BotController>())
                    bot->SetProfile(bots.ProfileFor(difficulty, ch->PlayerID()));
        }
        for (contestants::Character* ch : Characters())
            while (ch->GetCharacterHair()->hairList().at(0).size() < kFullStrand)
                ch->AddScore();
        match::GameManager::Instance()->GameStartCB();
        // Let the strands leave their straight start and lie behind the running bodies.
        for (int i = 0; i < 30; ++i)
            eng->Frame(kFrameTime);
    }
    ~Arena() { engine::SettingsStore::Instance().DeleteAll(); }
    const std::vector<contestants::Character*>& Characters() const {
        return match::SpawnManager::Instance()->Characters();
    }
    size_t Segments() const {
        size_t n = 0;
        for (contestants::Character* ch : Characters())
            for (const auto& strand : ch->GetCharacterHair()->hairList())
                n += strand.size();
        return n;
    }
};

// Times `work` per iteration and reports it per hair segment.
template <class Work>
void PerSegment(benchmark::State& state, Arena& arena, Work work) {
    const auto segments = static_cast<double>(arena.Segments());
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["segments"] = segments;
    state.counters["ns_per_segment"] =
        benchmark::Counter(segments * static_cast<double>(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The chain arithmetic alone, no objects: four characters' chains of full length pulled abreast
// from anchors that wander, as the frame's hair pass pulls them (without tubes).
void BM_ChainArithmetic(benchmark::State& state) {
    constexpr size_t kCharacters = 4;
    std::vector<std::vector<contestants::HairRow>> chains(kCharacters);
    for (size_t c = 0; c < kCharacters; ++c) {
        chains[c].resize(kFullStrand);
        for (size_t i = 0; i < kFullStrand; ++i)
            for (int k = 0; k < contestants::kHairStrands; ++k) {
                contestants::HairRow& r = chains[c][i];
                r.x[k] = 10.0f * static_cast<float>(c) + 0.2f * static_cast<float>(k);
                r.y[k] = 0.0f;
                r.z[k] = -0.5f * static_cast<float>(i);
                r.vy[k] = 0.0f;
            }
    }
    int frame = 0;
    for (auto _ : state) {
        const float t = 0.05f * static_cast<float>(frame++);
        contestants::HairChainWalk walk[kCharacters];
        contestants::HairChainWalk* walks[kCharacters];
        for (size_t c = 0; c < kCharacters; ++c) {
            walk[c].rows = chains[c].data();
            walk[c].n = chains[c].size();
            walk[c].gap = engine::Splat4(0.5f);
            for (int k = 0; k < contestants::kHairStrands; ++k) {
                walk[c].px[k] =
                    10.0f * static_cast<float>(c) + 0.2f * static_cast<float>(k) + std::sin(t);
                walk[c].py[k] = 1.0f;
                walk[c].pz[k] = std::cos(t);
            }
            walks[c] = &walk[c];
        }
        const engine::ScopedFlushDenormals flush;
        contestants::PullAbreast(walks);
        benchmark::DoNotOptimize(chains[0].back().x[0]);
    }
    const double segments = static_cast<double>(kCharacters * kFullStrand * 4);
    state.counters["segments"] = segments;
    state.counters["ns_per_segment"] =
        benchmark::Counter(segments * static_cast<double>(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChainArithmetic)->Unit(benchmark::kMicrosecond);

// The chain arithmetic and the four tubes' point lists of every character.
void BM_FollowPassAndTubes(benchmark::State& state) {
    Arena arena(4);
    std::vector<contestants::CharacterHair*> hairs;
    for (contestants::Character* ch : arena.Characters())
        hairs.push_back(ch->GetCharacterHair());
    PerSegment(state, arena, [&] { contestants::CharacterHair::FollowAndRefreshTubes(hairs); });
}
BENCHMARK(BM_FollowPassAndTubes)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Placing the segments: their spheres in the physics, straight from the chain.
void BM_PlaceSegmentObjects(benchmark::State& state) {
    Arena arena(4);
    PerSegment(state, arena, [&] {
        for (contestants::Character* ch : arena.Characters())
            ch->GetCharacterHair()->PlaceSegments();
    });
}
BENCHMARK(BM_PlaceSegmentObjects)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Whole frames of a 64-character arena with full hair. Characters die as they run into each
// other's hair, so a fresh arena replaces one that has lost a tenth of its segments.
// Argument 1: the bots play the Hard mix of personalities (hunting among them).
void BM_Arena64Frame(benchmark::State& state) {
    const char* difficulty = state.range(0) == 1 ? "Hard" : nullptr;
    auto arena = std::make_unique<Arena>(64, 11, difficulty);
    const size_t full = arena->Segments();
    double segments = 0.0;
    uint32_t seed = 11;
    double quiet = 0, quietFrames = 0, shedding = 0, sheddingFrames = 0;
    size_t before = full;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        arena->eng->Frame(kFrameTime);
        const double dt =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const size_t now = arena->Segments();
        if (now < before) {
            shedding += dt;
            ++sheddingFrames;
        } else {
            quiet += dt;
            ++quietFrames;
        }
        before = now;
        segments += static_cast<double>(now);
        if (now * 10 < full * 9) {
            state.PauseTiming();
            arena.reset();
            arena = std::make_unique<Arena>(64, ++seed, difficulty);
            before = arena->Segments();
            state.ResumeTiming();
        }
    }
    state.counters["segments"] = benchmark::Counter(segments, benchmark::Counter::kAvgIterations);
    state.counters["full"] = static_cast<double>(full);
    // Frames where hair was cut or shed cost more (objects destroyed, pick-ups dropped).
    state.counters["quiet_ms"] = quietFrames > 0 ? 1e3 * quiet / quietFrames : 0.0;
    state.counters["shedding_ms"] = sheddingFrames > 0 ? 1e3 * shedding / sheddingFrames : 0.0;
    state.counters["shedding_share"] =
        (quietFrames + sheddingFrames) > 0 ? sheddingFrames / (quietFrames + sheddingFrames) : 0.0;
}
BENCHMARK(BM_Arena64Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
