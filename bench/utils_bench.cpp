// Utility library measurements: the MT19937 generator against the standard engine, and the word
// similarity's speed and heap use (operator new is counted for the whole process).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include "utils/character_comparer.h"
#include "utils/jaro_winkler_distance.h"
#include "utils/mersenne_twister.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counting replacements of the global allocation functions. GCC pairs malloc/free across the
// inlined new and delete and warns of a mismatch that is not there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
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
#pragma GCC diagnostic pop

namespace {

void BM_MersenneTwister_NextUInt32(benchmark::State& state) {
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

void Proximity(benchmark::State& state, const std::string& a, const std::string& b,
               const utils::CharEqualityComparer* comparer) {
    const long before = allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(utils::JaroWinklerDistance::Proximity(a, b, comparer));
    const long used = allocations.load() - before;
    state.counters["allocs_per_call"] =
        static_cast<double>(used) / static_cast<double>(state.iterations());
}

void BM_JaroWinkler_TenLetters(benchmark::State& state) {
    Proximity(state, "tanglement", "tangerines", nullptr);
}
BENCHMARK(BM_JaroWinkler_TenLetters);

void BM_JaroWinkler_TenLettersIgnoreCase(benchmark::State& state) {
    Proximity(state, "tanglement", "TANGERINES", &utils::CharacterComparer::OrdinalIgnoreCase());
}
BENCHMARK(BM_JaroWinkler_TenLettersIgnoreCase);

void BM_JaroWinkler_FortyLetters(benchmark::State& state) {
    Proximity(state, std::string(4, 'x') + "tanglementtanglementtanglementtanglement",
              "tangerinestangerinestangerinestangerines" + std::string(4, 'y'), nullptr);
}
BENCHMARK(BM_JaroWinkler_FortyLetters);

}  // namespace

BENCHMARK_MAIN();
