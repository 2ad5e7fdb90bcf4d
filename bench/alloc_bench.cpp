// Heap allocations of frames of play in the main scene (seeded), counted by the benchmarks'
// counting allocator: 300 frames with the shipped tuning, headless, with the render list built
// every frame (the counting backend stands in for GL), and with the canvases' draw list and text
// layout as the window draws them too; and whole 64-contestant matches, headless.
//
// Every frame is told by its kind, from what changed in it: the first second of play (whose
// frames still make what later ones reuse), a death, a drop (a dead contestant's hair turned into
// pick-ups), the few frames of a drop's aftermath, the match's end, and steady play, which is all
// the rest. Each kind has its frames, the frames of it that allocated, and its allocations, as
// counters (steady_frames, steady_frames_with, steady_allocs, ...); a steady frame should make
// none.
//
// Each allocation's call chain is kept and named after the run (through addr2line), and a table of
// sources goes to stderr, by frame kind: the work that asked for the memory (pick-ups, a new hair
// segment, or else the innermost function of the game or engine on the chain), with how many
// allocations it made a frame and in how many frames. With TA_ALLOC_SITES=N set, the N commonest
// whole chains of steady frames are printed as well, and with TA_ALLOC_LINES set too, each
// function on them with its file and line (where the build has them).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "contestants/character.h"
#include "contestants/character_hair.h"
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
#include "engine/time/time.h"
#include "match/game_manager.h"
#include "match/spawn_manager.h"
#include "scenes/game_setup.h"
#include "scenes/main_scene.h"
#include "support/assets_copy.h"
#include "support/counting_new.h"

namespace {

namespace fs = std::filesystem;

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

// What a frame was, told from outside the game by what changed in it. A frame with several
// events is counted under the first of these: the match's end, a drop, a death.
enum Kind : int {
    kWarmUp,     // the first second of play, whose frames still make what later ones reuse
    kSteady,     // play with none of the events below
    kDeath,      // a contestant was caught and starts its fall
    kDrop,       // a dead contestant's hair turned into pick-ups and was shed
    kAftermath,  // the frames right after a drop (kAftermathFrames of them)
    kEnd,        // the player's match ended (the state left play); the rest play on behind the
                 // results, and those frames are told as any others
    kKinds
};
constexpr const char* kKindNames[kKinds] = {"first second", "steady",    "death",
                                            "drop",         "aftermath", "match end"};
// A drop's teardown and the stock's top-up run in the frames after it; the first few of them
// are the drop's own aftermath, any later one has to be steady.
constexpr int kAftermathFrames = 2;

// Watches the contestants between frames to tell each frame's kind.
class Watch {
public:
    void Before() {
        _died.clear();
        _haired.clear();
        if (const match::SpawnManager* spawner = match::SpawnManager::Instance())
            for (const contestants::Character* c : spawner->Characters()) {
                _died.push_back(c->Died());
                const contestants::CharacterHair* h = c->GetCharacterHair();
                _haired.push_back(h && !h->hairList().empty());
            }
        const match::GameManager* gm = match::GameManager::Instance();
        _playing = gm && gm->State() == match::GameManager::STATES::GAME;
    }
    Kind After(int frame, int warmUpFrames) {
        const match::GameManager* gm = match::GameManager::Instance();
        const bool playing = gm && gm->State() == match::GameManager::STATES::GAME;
        bool death = false, drop = false;
        if (const match::SpawnManager* spawner = match::SpawnManager::Instance()) {
            const auto& all = spawner->Characters();
            for (size_t i = 0; i < all.size() && i < _died.size(); ++i) {
                const contestants::CharacterHair* h = all[i]->GetCharacterHair();
                death |= all[i]->Died() && !_died[i];
                drop |= _haired[i] && all[i]->Died() && (!h || h->hairList().empty());
            }
        }
        ++_sinceDrop;
        if (drop)
            _sinceDrop = 0;
        if (_playing && !playing)
            return kEnd;
        if (drop)
            return kDrop;
        if (death)
            return kDeath;
        if (_sinceDrop <= kAftermathFrames)
            return kAftermath;
        return frame < warmUpFrames ? kWarmUp : kSteady;
    }

private:
    std::vector<bool> _died, _haired;
    bool _playing = false;
    int _sinceDrop = 1 << 20;
};

struct KindCount {
    int frames = 0;
    int framesWith = 0;  // frames that made any allocation
    long allocations = 0;
};

// The frames played, each with its kind and allocation count.
struct Run {
    std::vector<Kind> kinds;
    std::vector<long> allocations;
    KindCount Of(Kind k) const {
        KindCount c;
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == k) {
                ++c.frames;
                c.framesWith += allocations[i] > 0 ? 1 : 0;
                c.allocations += allocations[i];
            }
        return c;
    }
};

int Alive() {
    int alive = 0;
    if (const match::SpawnManager* spawner = match::SpawnManager::Instance())
        for (const contestants::Character* c : spawner->Characters())
            alive += c->Died() ? 0 : 1;
    return alive;
}

// Plays `frames` frames, or (frames < 0) to the match's end as the headless game plays it: one
// contestant left, or four minutes.
Run PlayFrames(engine::Engine& eng, int frames, int warmUpFrames) {
    Run run;
    Watch watch;
    for (int i = 0; frames < 0 || i < frames; ++i) {
        watch.Before();
        const long before = bench::Allocations();
        g_frame = i;
        g_counting = true;
        eng.Frame(kFrameTime);
        g_counting = false;
        run.allocations.push_back(bench::Allocations() - before);
        run.kinds.push_back(watch.After(i, warmUpFrames));
        if (frames < 0 && (engine::Time::time() > 240.0f || Alive() <= 1))
            break;
    }
    return run;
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

// The table of sources, each under the kind of frame it allocated in (steady frames first), and
// with TA_ALLOC_SITES the commonest whole chains of steady frames.
Breakdown Report(const std::vector<Record>& records, const Run& run, int top, bool lines) {
    const Names names = NameAddresses(records, lines);
    struct Tally {
        long allocations = 0;
        std::set<int> frames;
    };
    struct Key {
        int kind;
        std::string family, function;
        auto operator<=>(const Key&) const = default;
    };
    std::map<Key, Tally> bySource;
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
        const Kind kind = run.kinds[static_cast<size_t>(r.frame)];
        Tally& t = bySource[{kind == kSteady ? -1 : kind, s.family, s.function}];
        ++t.allocations;
        t.frames.insert(r.frame);
        ++b.perFamily[s.family];
        if (s.family == "other")
            framesWithOthers.insert(r.frame);
        if (kind == kSteady)
            ++byChain[r.chain];
    }
    const auto frames = static_cast<int>(run.kinds.size());
    b.framesWithoutOthers = frames - static_cast<int>(framesWithOthers.size());
    std::fprintf(stderr, "%-14s %7s %12s %12s\n", "frames", "count", "with any", "allocations");
    for (int k = 0; k < kKinds; ++k) {
        const KindCount c = run.Of(static_cast<Kind>(k));
        if (c.frames > 0)
            std::fprintf(stderr, "%-14s %7d %12d %12ld\n", kKindNames[k], c.frames, c.framesWith,
                         c.allocations);
    }
    if (records.size() == records.capacity())
        std::fprintf(stderr, "(the chains kept ran out: the table below is short)\n");
    std::vector<std::pair<long, const Key*>> sorted;
    for (const auto& [key, tally] : bySource)
        sorted.push_back({tally.allocations, &key});
    std::sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) {
        if (x.second->kind != y.second->kind)
            return x.second->kind < y.second->kind;
        return x.first != y.first ? x.first > y.first : *x.second < *y.second;
    });
    std::fprintf(stderr, "\n%-14s %10s %8s  %-14s %s\n", "frame kind", "per frame", "frames",
                 "family", "source");
    for (const auto& [n, key] : sorted)
        std::fprintf(stderr, "%-14s %10.3f %8zu  %-14s %s\n",
                     kKindNames[key->kind < 0 ? kSteady : key->kind],
                     static_cast<double>(n) / frames, bySource[*key].frames.size(),
                     key->family.c_str(), key->function.c_str());
    if (top > 0) {
        std::vector<std::pair<long, const Chain*>> order;
        for (const auto& [chain, n] : byChain)
            order.push_back({n, &chain});
        std::sort(order.begin(), order.end(),
                  [](const auto& x, const auto& y) { return x.first > y.first; });
        for (int i = 0; i < top && i < static_cast<int>(order.size()); ++i) {
            std::fprintf(stderr, "%ld allocations in steady frames:\n",
                         order[static_cast<size_t>(i)].first);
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

// Every kind's frames, the frames of it with any allocation, and its allocations, as counters.
void SetKindCounters(benchmark::State& state, const Run& run) {
    static const char* const kKeys[kKinds] = {"first_second", "steady",    "death",
                                              "drop",         "aftermath", "match_end"};
    for (int k = 0; k < kKinds; ++k) {
        const KindCount c = run.Of(static_cast<Kind>(k));
        if (c.frames == 0 && k != kSteady)
            continue;
        const std::string key = kKeys[k];
        state.counters[key + "_frames"] = c.frames;
        state.counters[key + "_frames_with"] = c.framesWith;
        state.counters[key + "_allocs"] = static_cast<double>(c.allocations);
    }
}

// The match loaded and tapped; `drawn` adds the render list and `canvases` the interface's.
std::unique_ptr<engine::Engine> StartMatch(uint32_t seed, bool drawn, bool canvases) {
    engine::Log::SetQuiet(true);
    engine::SettingsStore::Instance().DeleteAll();
    engine::Input::Reset();
    contestants::PlayerController::autopilot = true;
    auto eng = std::make_unique<engine::Engine>();
    engine::Random::InitState(seed);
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
    return eng;
}

void Trace(std::vector<Record>& records) {
    records.clear();
    records.reserve(1 << 17);
    g_records = &records;
    g_tracing = true;
}

void StopTracing() {
    g_tracing = false;
    g_records = nullptr;
}

void PrintRun(benchmark::State& state, const char* title, const std::vector<Record>& records,
              const Run& run) {
    const char* sites = std::getenv("TA_ALLOC_SITES");
    std::fprintf(stderr, "\nAllocations %s:\n", title);
    const Breakdown b = Report(records, run, sites ? std::atoi(sites) : 0,
                               std::getenv("TA_ALLOC_LINES") != nullptr);
    const auto frames = static_cast<double>(run.kinds.size());
    long total = 0, least = -1;
    int without = 0;
    for (long n : run.allocations) {
        total += n;
        least = least < 0 ? n : std::min(least, n);
        without += n == 0 ? 1 : 0;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(total) / frames;
    state.counters["least_in_a_frame"] = static_cast<double>(least);
    state.counters["frames_without"] = without;
    state.counters["frames_without_others"] = b.framesWithoutOthers;
    for (const char* family : {"pick-ups", "hair segments", "other"}) {
        const auto it = b.perFamily.find(family);
        const long n = it == b.perFamily.end() ? 0 : it->second;
        std::string key = std::string(family) + "_per_frame";
        std::replace(key.begin(), key.end(), ' ', '_');
        std::replace(key.begin(), key.end(), '-', '_');
        state.counters[key] = static_cast<double>(n) / frames;
    }
    SetKindCounters(state, run);
}

// 300 frames after ten seconds of play, seed 7, the shipped tuning. The baseline in the same run
// is the first second of play. Arg 0: headless; 1: with the render list; 2: with the canvases
// drawn too.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    const bool canvases = state.range(0) == 2;
    constexpr int kFirstSecond = 30, kWindow = 300;
    Run first, run;
    std::vector<Record> records;
    for (auto _ : state) {
        auto eng = StartMatch(7, drawn, canvases);
        for (int i = 0; i < kFirstSecond; ++i)  // the tap's camera swing
            eng->Frame(kFrameTime);
        first = PlayFrames(*eng, kFirstSecond, kFirstSecond);
        PlayFrames(*eng, 270, 0);
        Trace(records);
        run = PlayFrames(*eng, kWindow, 0);
        StopTracing();
        eng.reset();
    }
    contestants::PlayerController::autopilot = false;
    static const char* const kCases[] = {"headless", "with the render list", "with the canvases"};
    PrintRun(state, kCases[state.range(0)], records, run);
    long firstTotal = 0;
    for (long n : first.allocations)
        firstTotal += n;
    state.counters["first_second_per_frame"] = static_cast<double>(firstTotal) / kFirstSecond;
}
BENCHMARK(BM_SteadyFrameAllocations)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A whole 64-contestant match of seed state.range(0), headless, from the tap to its end, every
// frame counted and told by its kind: big deaths' drops, the stock's top-up after them and the
// lists at their highest all happen here.
void BM_MatchAllocations(benchmark::State& state) {
    Run run;
    std::vector<Record> records;
    const std::string shipped = scenes::AssetsDirectory();
    for (auto _ : state) {
        const bench::AssetsCopy assets(64);
        scenes::SetAssetsDirectory(assets.dir);
        auto eng = StartMatch(static_cast<uint32_t>(state.range(0)), false, false);
        Trace(records);
        run = PlayFrames(*eng, -1, 30);
        StopTracing();
        eng.reset();
        scenes::SetAssetsDirectory(shipped);
    }
    contestants::PlayerController::autopilot = false;
    const std::string title = "of a 64-contestant match, seed " + std::to_string(state.range(0));
    PrintRun(state, title.c_str(), records, run);
}
BENCHMARK(BM_MatchAllocations)->Arg(2)->Arg(11)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
