// The windowed loop's wait between frames: frames of 60 a second, each with a few milliseconds of
// work, paced by the loop's SleepUntil against the former wait (sleep most of it in whole
// milliseconds, then spin the last one) in the same run. Reported per frame: the processor time
// the wait took, and how far each frame's period strayed from the target.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/time/frame_pacer.h"

namespace {

using engine::PaceClock;
using Seconds = std::chrono::duration<double>;

constexpr double kTarget = 1.0 / 60.0;
constexpr double kWork = 0.004;
constexpr int kFrames = 120;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What the loop waited with before: whole-millisecond sleeps, then a spin to the deadline.
void SpinTail(PaceClock::time_point deadline) {
    for (double left = Seconds(deadline - PaceClock::now()).count(); left > 0.0;
         left = Seconds(deadline - PaceClock::now()).count()) {
        if (left > 0.002)
            std::this_thread::sleep_for(
                std::chrono::milliseconds(static_cast<int>((left - 0.001) * 1000.0)));
    }
}

struct Paced {
    double waitCpuMs = 0.0;     // a frame's wait, mean
    double worstStrayMs = 0.0;  // |period - target|, worst frame
    double meanStrayMs = 0.0;
};

template <class Wait>
Paced Run(Wait wait) {
    Paced p;
    auto previous = PaceClock::now();
    double cpu = 0.0, stray = 0.0;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = PaceClock::now();
        if (i > 0) {
            const double off = std::abs(Seconds(start - previous).count() - kTarget) * 1e3;
            p.worstStrayMs = std::max(p.worstStrayMs, off);
            stray += off;
        }
        previous = start;
        // The frame's own work.
        while (Seconds(PaceClock::now() - start).count() < kWork) {
        }
        const double c0 = ThreadCpuSeconds();
        wait(start + std::chrono::duration_cast<PaceClock::duration>(Seconds(kTarget)));
        cpu += ThreadCpuSeconds() - c0;
    }
    p.waitCpuMs = cpu * 1e3 / kFrames;
    p.meanStrayMs = stray / (kFrames - 1);
    return p;
}

void BM_PacedFrameSleepOverSpin(benchmark::State& state) {
    Paced sleep, spin;
    for (auto _ : state) {
        spin = Run(SpinTail);
        sleep = Run(engine::SleepUntil);
    }
    state.counters["sleep_wait_cpu_ms"] = sleep.waitCpuMs;
    state.counters["spin_wait_cpu_ms"] = spin.waitCpuMs;
    state.counters["cpu_ratio"] = sleep.waitCpuMs / std::max(1e-9, spin.waitCpuMs);
    state.counters["sleep_worst_stray_ms"] = sleep.worstStrayMs;
    state.counters["spin_worst_stray_ms"] = spin.worstStrayMs;
    state.counters["sleep_mean_stray_ms"] = sleep.meanStrayMs;
    state.counters["spin_mean_stray_ms"] = spin.meanStrayMs;
}
BENCHMARK(BM_PacedFrameSleepOverSpin)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
