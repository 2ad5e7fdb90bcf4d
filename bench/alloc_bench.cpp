// Heap allocations of frames of play in the main scene (the shipped tuning, seeded), counted by the
// benchmarks' counting allocator: headless, and with the
// render list built every frame (the counting backend stands in for GL), and with the canvases'
// draw list and text layout as the window draws them too. The baseline in the same
// run is the first second of play, whose frames still make what later frames reuse.
//
// Each steady allocation's call chain is kept and named after the run (through addr2line), and a
// table of sources goes to stderr: the work that asked for the memory (a death's pick-ups, a new
// hair segment, or else the innermost function of the game or engine on the chain), with how
// many allocations it made a frame and in how many frames. The counters say how many frames made
// none at all, and how many made none besides pick-ups and hair segments (which are made from
// their templates). With TA_ALLOC_SITES=N set, the N commonest whole chains are printed as well,
// and with TA_ALLOC_LINES set too, each function on them with its file and line (where the build
// has them).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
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
#include "support/counting_new.h"

namespace {

bool g_counting = false;
bool g_tracing = false;
constexpr int kDepth = 24;
using Chain = std::array<void*, kDepth>;
struct Record {
    int frame = 0;
    Chain chain{};
};
// Reserved before tracing starts, so noting an allocation never allocates.
std::vector<Record>* g_records = nullptr;
int g_frame = 0;

void Note() {
    if (!g_counting || !g_tracing || g_records->size() == g_records->capacity())
        return;
    g_tracing = false;  // the unwinder may allocate the first time
    // The chain starts at operator new's caller: past this hook, the allocator's own note and
    // operator new.
    constexpr int kSkipped = 2;
    void* frames[kDepth + kSkipped] = {};
    const int n = backtrace(frames, kDepth + kSkipped);
    Record r;
    r.frame = g_frame;
    for (int i = kSkipped; i < n && i - kSkipped < kDepth; ++i)
        r.chain[static_cast<size_t>(i - kSkipped)] = frames[i];
    g_records->push_back(r);
    g_tracing = true;
}

// Installed before main, so the hook sees every allocation the benchmark makes.
const bool kHooked = (bench::SetAllocationHook(&Note), true);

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
        const long before = bench::Allocations();
        g_frame = i;
        g_counting = true;
        eng.Frame(kFrameTime);
        g_counting = false;
        const long n = bench::Allocations() - before;
        total += n;
        c.least = c.least < 0 ? n : std::min(c.least, n);
        c.zeroFrames += n == 0 ? 1 : 0;
    }
    c.perFrame = static_cast<double>(total) / frames;
    return c;
}

// The functions at each return address, innermost first (inlined ones too, where the module
// has line tables), by addr2line, one run a module.
using Names = std::map<void*, std::vector<std::string>>;

Names NameAddresses(const std::vector<Record>& records, bool lines) {
    std::map<std::string, std::map<unsigned long, void*>> byModule;
    for (const Record& r : records) {
        for (void* addr : r.chain) {
            Dl_info info{};
            if (!addr || !dladdr(addr, &info) || !info.dli_fname)
                continue;
            // A return address is one past its call.
            const auto offset = static_cast<unsigned long>(static_cast<char*>(addr) -
                                                           static_cast<char*>(info.dli_fbase)) -
                                1;
            byModule[info.dli_fname][offset] = addr;
        }
    }
    Names names;
    for (const auto& [module, offsets] : byModule) {
        std::string list;
        for (const auto& [offset, addr] : offsets) {
            char hex[32];
            std::snprintf(hex, sizeof hex, " 0x%lx", offset);
            list += hex;
        }
        const std::string command = "addr2line -a -f -C -i -e '" + module + "'" + list;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            continue;
        char line[4096];
        void* current = nullptr;
        bool function = true;
        while (std::fgets(line, sizeof line, pipe)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            if (text.rfind("0x", 0) == 0) {
                const auto it = offsets.find(std::strtoul(text.c_str(), nullptr, 16));
                current = it == offsets.end() ? nullptr : it->second;
                function = true;
            } else if (current) {
                if (function)
                    names[current].push_back(text);
                else if (lines)
                    names[current].back() += "  @ " + text.substr(text.rfind('/') + 1);
                function = !function;  // a function line, then its file line
            }
        }
        pclose(pipe);
    }
    return names;
}

// A function's name without its arguments, return type or template arguments.
std::string ShortName(std::string full) {
    const std::string anonymous = "(anonymous namespace)";
    for (size_t at; (at = full.find(anonymous)) != std::string::npos;)
        full.replace(at, anonymous.size(), "{anonymous}");
    std::string out;
    int depth = 0;
    for (char c : full) {
        if (c == '<') {
            if (depth++ == 0)
                out += "<>";
        } else if (c == '>') {
            depth = std::max(0, depth - 1);
        } else if (c == '(' && depth == 0) {
            break;
        } else if (depth == 0) {
            out += c;
        }
    }
    const size_t space = out.rfind(' ');
    return space == std::string::npos ? out : out.substr(space + 1);
}

bool Contains(const std::vector<std::string>& chain, const char* what) {
    for (const std::string& fn : chain)
        if (fn.find(what) != std::string::npos)
            return true;
    return false;
}

bool OwnCode(const std::string& fn) {
    static const char* const kRoots[] = {"engine::", "contestants::", "match::", "items::",
                                         "scenes::", "ui::",          "arena::", "audio::"};
    for (const char* root : kRoots)
        if (fn.rfind(root, 0) == 0)
            return true;
    return false;
}

// Pick-ups and hair segments are made from their templates, in a frame where play makes them;
// anything else is the innermost function of the game or engine that asked.
struct Source {
    std::string family;
    std::string function;
};

Source SourceOf(const std::vector<std::string>& chain) {
    Source s;
    if (Contains(chain, "SpawnCollectable") || Contains(chain, "items::Collectable::") ||
        Contains(chain, "CollectableTemplate"))
        s.family = "pick-ups";
    else if (Contains(chain, "CharacterHair::CreateSegment") || Contains(chain, "HairTemplate"))
        s.family = "hair segments";
    else
        s.family = "other";
    for (const std::string& fn : chain) {
        // By the function's own name: a library template returning one of ours is not ours.
        if (const std::string name = ShortName(fn); OwnCode(name)) {
            s.function = name;
            break;
        }
    }
    if (s.function.empty())
        s.function = chain.empty() ? "?" : ShortName(chain.front());
    return s;
}

struct Breakdown {
    int framesWithoutOthers = 0;  // none besides pick-ups and hair segments
    std::map<std::string, long> perFamily;
};

Breakdown Report(const std::vector<Record>& records, int frames, int top, bool lines) {
    const Names names = NameAddresses(records, lines);
    struct Tally {
        long allocations = 0;
        std::set<int> frames;
    };
    std::map<std::pair<std::string, std::string>, Tally> bySource;
    std::map<Chain, long> byChain;
    std::set<int> framesWithOthers;
    Breakdown b;
    for (const Record& r : records) {
        std::vector<std::string> chain;
        for (void* addr : r.chain) {
            const auto it = names.find(addr);
            if (it != names.end())
                chain.insert(chain.end(), it->second.begin(), it->second.end());
        }
        const Source s = SourceOf(chain);
        Tally& t = bySource[{s.family, s.function}];
        ++t.allocations;
        t.frames.insert(r.frame);
        ++b.perFamily[s.family];
        if (s.family == "other")
            framesWithOthers.insert(r.frame);
        ++byChain[r.chain];
    }
    b.framesWithoutOthers = frames - static_cast<int>(framesWithOthers.size());
    std::vector<std::pair<long, const std::pair<std::string, std::string>*>> sorted;
    for (const auto& [key, tally] : bySource)
        sorted.push_back({tally.allocations, &key});
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : *a.second < *b.second;
    });
    std::fprintf(stderr, "%10s %8s  %-14s %s\n", "per frame", "frames", "family", "source");
    for (const auto& [n, key] : sorted)
        std::fprintf(stderr, "%10.3f %8zu  %-14s %s\n", static_cast<double>(n) / frames,
                     bySource[*key].frames.size(), key->first.c_str(), key->second.c_str());
    if (top > 0) {
        std::vector<std::pair<long, const Chain*>> order;
        for (const auto& [chain, n] : byChain)
            order.push_back({n, &chain});
        std::sort(order.begin(), order.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int i = 0; i < top && i < static_cast<int>(order.size()); ++i) {
            std::fprintf(stderr, "%ld allocations:\n", order[static_cast<size_t>(i)].first);
            for (void* addr : *order[static_cast<size_t>(i)].second) {
                const auto it = names.find(addr);
                if (it != names.end())
                    for (const std::string& fn : it->second)
                        std::fprintf(stderr, "  %s\n", fn.c_str());
            }
        }
    }
    return b;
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
    constexpr int kSteadyFrames = 300;
    Counts first, steady;
    std::vector<Record> records;
    for (auto _ : state) {
        auto eng = StartMatch(drawn, canvases);
        first = CountFrames(*eng, 30);
        CountFrames(*eng, 270);
        records.clear();
        records.reserve(1 << 16);
        g_records = &records;
        g_tracing = true;
        steady = CountFrames(*eng, kSteadyFrames);
        g_tracing = false;
        g_records = nullptr;
        eng.reset();
    }
    contestants::PlayerController::autopilot = false;
    static const char* const kCases[] = {"headless", "with the render list", "with the canvases"};
    std::fprintf(stderr, "\nSteady allocations %s:\n", kCases[state.range(0)]);
    const Breakdown b = Report(records, kSteadyFrames, sites ? std::atoi(sites) : 0,
                               std::getenv("TA_ALLOC_LINES") != nullptr);
    state.counters["allocs_per_frame"] = steady.perFrame;
    state.counters["least_in_a_frame"] = static_cast<double>(steady.least);
    state.counters["frames_without"] = steady.zeroFrames;
    state.counters["frames_without_others"] = b.framesWithoutOthers;
    state.counters["first_second_per_frame"] = first.perFrame;
    for (const char* family : {"pick-ups", "hair segments", "other"}) {
        const auto it = b.perFamily.find(family);
        const long n = it == b.perFamily.end() ? 0 : it->second;
        std::string key = std::string(family) + "_per_frame";
        std::replace(key.begin(), key.end(), ' ', '_');
        std::replace(key.begin(), key.end(), '-', '_');
        state.counters[key] = static_cast<double>(n) / kSteadyFrames;
    }
}
BENCHMARK(BM_SteadyFrameAllocations)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
