// Utility library measurements: the MT19937 generator against the standard engine, and the word
// similarity's speed and heap use (operator new is counted for the whole process).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "support/counting_new.h"
#include "utils/character_comparer.h"
#include "utils/jaro_winkler_distance.h"
#include "utils/mersenne_twister.h"

namespace {

void BM_MersenneTwister_NextUInt32(benchmark::State& state) {
    // Both generator runs use 5489, the default seed of std::mt19937.
    utils::MersenneTwister mt(5489u);
    for (auto _ : state)
        benchmark::DoNotOptimize(mt.NextUInt32());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MersenneTwister_NextUInt32);

void BM_StdMt19937(benchmark::State& state) {
    std::mt19937 mt(5489u);
    for (auto _ : state)
        benchmark::DoNotOptimize(mt());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdMt19937);

// Times one comparison per iteration and turns the process-wide allocation count into a per-call
// figure. The strings are built by the caller before the first reading, so their own storage is
// not counted.
void Proximity(benchmark::State& state, const std::string& a, const std::string& b,
               const utils::CharEqualityComparer* comparer) {
    const long before = bench::Allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(utils::JaroWinklerDistance::Proximity(a, b, comparer));
    const long used = bench::Allocations() - before;
    // 3000 allocations over 1000 iterations report 3; a single one-off allocation would report
    // 0.001.
    state.counters["allocs_per_call"] =
        static_cast<double>(used) / static_cast<double>(state.iterations());
}

void BM_JaroWinkler_TenLetters(benchmark::State& state) {
    Proximity(state, "tanglement", "tangerines", nullptr);
}
BENCHMARK(BM_JaroWinkler_TenLetters);

void BM_JaroWinkler_TenLettersIgnoreCase(benchmark::State& state) {
    // The second word is in capitals, so any match depends on the comparer.
    Proximity(state, "tanglement", "TANGERINES", &utils::CharacterComparer::OrdinalIgnoreCase());
}
BENCHMARK(BM_JaroWinkler_TenLettersIgnoreCase);

void BM_JaroWinkler_FortyLetters(benchmark::State& state) {
    // Each side is 4 + 4 * 10 = 44 characters. The x's lead one and the y's trail the other, so
    // the two share no prefix, unlike the ten-letter pair, which shares "tang".
    Proximity(state, std::string(4, 'x') + "tanglementtanglementtanglementtanglement",
              "tangerinestangerinestangerinestangerines" + std::string(4, 'y'), nullptr);
}
BENCHMARK(BM_JaroWinkler_FortyLetters);

}  // namespace

BENCHMARK_MAIN();
