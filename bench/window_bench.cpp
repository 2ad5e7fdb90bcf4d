// Frames of the main scene drawn by the real GL renderer in a hidden window (SDL's offscreen
// driver, as the picture tests use), the shipped tuning, seeded, on autopilot: the scene loads,
// the start is tapped and the match plays.
//
// BM_WindowedFramesNoHitch runs the frames unpaced and reports the median frame of play (every
// frame after the scene's first, which is the loading screen's and warms the renderer), the
// worst, their ratio, and how many took over twice the median. Each of those is printed with
// where its time went (the frame's phases, then the present) and what the renderer made in it.
//
// BM_WindowedFrameCpuPaced plays the same frames paced to the target rate, as the game does, and
// reports the frame's processor time (the whole process: the GL driver draws on threads of its
// own) against the same frames unpaced in the same run, and how far each frame's period strayed
// from the target.
//
// Without a GL context (no EGL, no display) both skip with a message.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "contestants/player_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/data/settings_store.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/platform/canvas_rendering.h"
#include "engine/platform/window_loop.h"
#include "engine/render/font.h"
#include "engine/render/render_system.h"
#include "scenes/game_setup.h"
#include "scenes/main_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Where a frame's time went, in the order the frame runs them.
enum Phase { kInput, kSteps, kHair, kUpdate, kRender, kDraw, kEnd, kPresent, kPhases };
constexpr const char* kPhaseNames[kPhases] = {"input",  "start+fixed", "hair", "update",
                                              "render", "gl draw",     "end",  "present+wait"};

struct FrameRecord {
    double ms = 0.0;     // start to the next frame's start
    double cpuMs = 0.0;  // the process's processor time over the same span
    double phaseMs[kPhases] = {};
    engine::RenderStats stats;
    long objectsMade = 0;  // change in the scene's object count
};

// Timestamps the frame's phases: one probe is the first system, the other the last (after the
// renderer), so between them each phase of the frame is bracketed.
struct Recorder {
    std::vector<FrameRecord> frames;
    Clock::time_point stamps[kPhases + 1];
    double cpuAtStart = 0.0;
    long objectsAtStart = 0;
    bool open = false;
    engine::RenderSystem* renderer = nullptr;

    void Mark(int phase) { stamps[phase] = Clock::now(); }

    long Objects() const {
        engine::Engine& e = engine::Engine::Current();
        return e.scenes().hasActiveScene() ? static_cast<long>(e.activeScene().objectCount()) : 0;
    }

    // The next frame begins: close the last one's record.
    void Begin() {
        const Clock::time_point now = Clock::now();
        const double cpu = ProcessCpuSeconds();
        if (open) {
            FrameRecord f;
            f.ms = std::chrono::duration<double, std::milli>(now - stamps[0]).count();
            f.cpuMs = (cpu - cpuAtStart) * 1e3;
            stamps[kPhases] = now;
            // A phase that did not run this frame (a paused frame has no steps) takes no time.
            for (int p = 1; p <= kPhases; ++p)
                if (stamps[p] < stamps[p - 1])
                    stamps[p] = stamps[p - 1];
            for (int p = 0; p < kPhases; ++p)
                f.phaseMs[p] =
                    std::chrono::duration<double, std::milli>(stamps[p + 1] - stamps[p]).count();
            f.stats = renderer->lastStats();
            f.objectsMade = Objects() - objectsAtStart;
            frames.push_back(f);
        }
        open = true;
        stamps[0] = now;
        for (int p = 1; p <= kPhases; ++p)
            stamps[p] = now;
        cpuAtStart = cpu;
        objectsAtStart = Objects();
    }
};

// The window's GL backend, wrapped to time its Draw apart from the render list's building.
class TimedBackend final : public engine::RenderBackend {
public:
    TimedBackend(std::unique_ptr<engine::RenderBackend> inner, Recorder* rec)
        : _inner(std::move(inner)), _rec(rec) {}
    void Draw(const engine::RenderFrame& frame, engine::RenderStats& stats) override {
        _rec->Mark(kDraw);
        _inner->Draw(frame, stats);
    }
    void Warm(const engine::Shader& shader) override { _inner->Warm(shader); }
    void Warm(const engine::Mesh& mesh) override { _inner->Warm(mesh); }
    void Warm(const engine::Texture& texture) override { _inner->Warm(texture); }
    std::shared_ptr<engine::Texture> ReadPixels() override { return _inner->ReadPixels(); }
    const char* name() const override { return _inner->name(); }

private:
    std::unique_ptr<engine::RenderBackend> _inner;
    Recorder* _rec;
};

struct FirstProbe : engine::EngineSystem {
    Recorder* rec;
    bool wrapped = false;
    explicit FirstProbe(Recorder* r) : rec(r) {}
    void PollInput() override { rec->Begin(); }
    void AfterFixedSteps(engine::Scene&) override { rec->Mark(kHair); }
    void Render() override {
        // The window loop has installed its backend by the first frame drawn; the loop's end
        // puts its previous one back, which destroys this wrapper and the GL backend in it.
        if (!wrapped) {
            wrapped = true;
            rec->renderer->SetBackend(
                std::make_unique<TimedBackend>(rec->renderer->SetBackend(nullptr), rec));
        }
        rec->Mark(kRender);
    }
};

struct LastProbe : engine::EngineSystem {
    Recorder* rec;
    explicit LastProbe(Recorder* r) : rec(r) {}
    void PollInput() override { rec->Mark(kSteps); }
    void AfterFixedSteps(engine::Scene&) override { rec->Mark(kUpdate); }
    void Render() override { rec->Mark(kEnd); }
    void EndOfFrame() override { rec->Mark(kPresent); }
};

// Plays `frames` frames of the main scene in the hidden window; false (and `why`) without one.
bool Play(int frames, bool pace, Recorder& rec, std::string& why) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The software rasteriser otherwise starts a thread per core, which on a shared, loaded
    // machine makes every frame wait on the slowest of them.
    setenv("LP_NUM_THREADS", "2", 0);
    engine::Log::SetQuiet(true);
    engine::SettingsStore::Instance().DeleteAll();
    engine::Input::Reset();
    contestants::PlayerController::autopilot = true;
    engine::Font::SetAssetsDirectory(scenes::AssetsDirectory());
    auto eng = std::make_unique<engine::Engine>();
    engine::Random::InitState(7);
    eng->AddSystem<FirstProbe>(&rec);
    scenes::SetUpGame(*eng);
    rec.renderer = &eng->AddSystem<engine::RenderSystem>();
    eng->AddSystem<LastProbe>(&rec);
    eng->scenes().LoadSceneNow("main");
    eng->GetSystem<engine::InputSystem>()->script().Click(2, {270, 480});
    engine::platform::WindowOptions window;
    window.vsync = false;
    engine::platform::RunOptions run;
    run.frames = frames;
    run.pace = pace;
    const engine::RenderResult r = engine::platform::RunWindowLoop(*eng, window, run);
    eng.reset();
    contestants::PlayerController::autopilot = false;
    unsetenv("SDL_VIDEODRIVER");
    why = r.message;
    return r.ok;
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

void PrintStall(size_t index, const FrameRecord& f, double median) {
    std::fprintf(stderr, "frame %zu: %.1f ms (%.1fx the median):", index + 1, f.ms, f.ms / median);
    for (int p = 0; p < kPhases; ++p)
        if (f.phaseMs[p] >= 0.5)
            std::fprintf(stderr, " %s %.1f", kPhaseNames[p], f.phaseMs[p]);
    std::fprintf(stderr, "; made %d programs, %d meshes, %d textures, %+ld objects\n",
                 f.stats.programsLinked, f.stats.meshesMade, f.stats.texturesUploaded,
                 f.objectsMade);
}

constexpr int kFrames = 900;
constexpr int kPrintedPlainStalls = 10;  // the tap, the camera's swing and half a minute of play

void BM_WindowedFramesNoHitch(benchmark::State& state) {
    Recorder rec;
    for (auto _ : state) {
        rec = {};
        std::string why;
        if (!Play(kFrames, false, rec, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    if (rec.frames.size() < 2)
        return;
    std::vector<double> play;
    for (size_t i = 1; i < rec.frames.size(); ++i)
        play.push_back(rec.frames[i].ms);
    const double median = Median(play);
    double worst = 0.0;
    int over = 0, made = 0, overMaking = 0;
    for (size_t i = 1; i < rec.frames.size(); ++i) {
        const FrameRecord& f = rec.frames[i];
        worst = std::max(worst, f.ms);
        const int making = f.stats.programsLinked + f.stats.meshesMade + f.stats.texturesUploaded;
        made += making;
        if (f.ms > 2.0 * median) {
            ++over;
            overMaking += making > 0 ? 1 : 0;
            // Every one that made something; of the rest (the machine's own stalls), the first few.
            if (making > 0 || over - overMaking <= kPrintedPlainStalls)
                PrintStall(i, f, median);
        }
    }
    state.counters["first_frame_ms"] = rec.frames[0].ms;
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = worst;
    state.counters["worst_over_median"] = worst / median;
    state.counters["frames_over_2x"] = over;
    // Of those, the ones that made something (the rest stalled on the machine, not the game).
    state.counters["over_2x_making"] = overMaking;
    state.counters["made_in_play"] = made;
}
BENCHMARK(BM_WindowedFramesNoHitch)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

constexpr int kPacedFrames = 300;

void BM_WindowedFrameCpuPaced(benchmark::State& state) {
    Recorder paced, unpaced;
    for (auto _ : state) {
        paced = {};
        unpaced = {};
        std::string why;
        if (!Play(kPacedFrames, false, unpaced, why) || !Play(kPacedFrames, true, paced, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    // Play only: the first frames (the loading screen, the tap) are left out of both.
    const size_t from = 5;
    if (paced.frames.size() <= from || unpaced.frames.size() <= from)
        return;
    const double target = 1000.0 / 30.0;
    double pacedCpu = 0.0, unpacedCpu = 0.0, stray = 0.0, worstStray = 0.0;
    int within = 0, onTime = 0, onTimeWithin = 0;
    double onTimeWorst = 0.0;
    const size_t n = paced.frames.size() - from;
    std::vector<double> strays;
    for (size_t i = from; i < paced.frames.size(); ++i) {
        const double off = std::abs(paced.frames[i].ms - target);
        pacedCpu += paced.frames[i].cpuMs;
        stray += off;
        strays.push_back(off);
        worstStray = std::max(worstStray, off);
        within += off <= 1.0 ? 1 : 0;
        // A frame whose work ended in time to wait: the pacer's own accuracy (a late frame on
        // a loaded machine cannot be held by any wait).
        if (paced.frames[i].ms - paced.frames[i].phaseMs[kPresent] < target - 1.0) {
            ++onTime;
            onTimeWithin += off <= 1.0 ? 1 : 0;
            onTimeWorst = std::max(onTimeWorst, off);
        }
    }
    for (size_t i = from; i < unpaced.frames.size(); ++i)
        unpacedCpu += unpaced.frames[i].cpuMs;
    pacedCpu /= static_cast<double>(n);
    unpacedCpu /= static_cast<double>(unpaced.frames.size() - from);
    std::sort(strays.begin(), strays.end());
    state.counters["paced_cpu_ms"] = pacedCpu;
    state.counters["unpaced_cpu_ms"] = unpacedCpu;
    state.counters["cpu_ratio"] = pacedCpu / std::max(1e-9, unpacedCpu);
    state.counters["mean_stray_ms"] = stray / static_cast<double>(n);
    state.counters["p99_stray_ms"] = strays[strays.size() * 99 / 100];
    state.counters["worst_stray_ms"] = worstStray;
    state.counters["within_1ms"] = static_cast<double>(within) / static_cast<double>(n);
    state.counters["on_time_frames"] = onTime;
    state.counters["on_time_within_1ms"] =
        static_cast<double>(onTimeWithin) / static_cast<double>(std::max(1, onTime));
    state.counters["on_time_worst_stray_ms"] = onTimeWorst;
}
BENCHMARK(BM_WindowedFrameCpuPaced)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
