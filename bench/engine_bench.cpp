// The frame's own overhead: 10,000 components with an empty Update against a plain loop of the
// same number of virtual calls, and cached world positions against a plain array.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "support/plain_loop.h"

namespace {

constexpr int kComponents = 10000;

// Both kinds count their calls, so that neither call can be skipped.
class Empty : public engine::Component {
public:
    int calls = 0;
    void Update() override { ++calls; }
};

struct PlainEmpty : bench::PlainBase {
    int calls = 0;
    void Update() override { ++calls; }
};

void BM_FrameOf10kEmptyUpdates(benchmark::State& state) {
    engine::Engine eng;
    eng.scenes().Register(0, "bench", [](engine::Scene& s) {
        for (int i = 0; i < kComponents; ++i)
            s.CreateGameObject("e").AddComponent<Empty>();
    });
    eng.scenes().LoadSceneNow(0);
    // A frame time below the fixed step keeps fixed steps out of most frames, as in the
    // plain loop; Update runs every frame.
    for (auto _ : state)
        eng.Frame(0.001f);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_FrameOf10kEmptyUpdates);

void BM_Plain10kVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<bench::PlainBase>> objects;
    for (int i = 0; i < kComponents; ++i)
        objects.push_back(std::make_unique<PlainEmpty>());
    for (auto _ : state)
        bench::CallAll(objects);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_Plain10kVirtualCalls);

constexpr int kNodes = 1000;

void BM_WorldPositionsOfDeepHierarchy(benchmark::State& state) {
    engine::Engine eng;
    eng.scenes().Register(0, "bench", {});
    eng.scenes().LoadSceneNow(0);
    std::vector<engine::Transform*> nodes;
    engine::Transform* parent = nullptr;
    for (int i = 0; i < kNodes; ++i) {
        engine::Transform& t = eng.activeScene().CreateGameObject("n", parent).transform();
        t.SetLocalPosition({0.1f, 0.0f, 0.2f});
        nodes.push_back(&t);
        parent = &t;
    }
    for (auto* n : nodes)
        benchmark::DoNotOptimize(n->position());
    for (auto _ : state) {
        engine::Vector3 sum(0.0f);
        for (auto* n : nodes)
            sum += n->position();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_WorldPositionsOfDeepHierarchy);

void BM_PositionsFromPlainArray(benchmark::State& state) {
    std::vector<std::unique_ptr<engine::Vector3>> positions;
    for (int i = 0; i < kNodes; ++i)
        positions.push_back(std::make_unique<engine::Vector3>(0.1f * i));
    for (auto _ : state) {
        engine::Vector3 sum(0.0f);
        for (auto& p : positions)
            sum += *p;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_PositionsFromPlainArray);

}  // namespace

BENCHMARK_MAIN();
