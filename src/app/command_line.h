// The game's command line: what a run was asked to do. Parsing never exits; the caller prints the
// message and picks the exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// --window's limits: past 8192 pixels a side, or half of 8192 x 8192 in all (an 8K screen), the
// colour, depth and multisample buffers alone would take gigabytes.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 8192;

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<int> frames;           // stop after this many frames
    std::optional<uint32_t> seed;        // shared random generator seed; the clock otherwise
    std::optional<std::string> dataDir;  // settings store folder
    std::string scene = "main";
    std::optional<std::string> screenshot;  // PNG written after the last frame
    std::optional<std::string> logFile;
    std::optional<std::string> events;        // event log, one JSON object per line
    std::optional<std::string> portraitBase;  // base address of the portrait service
    bool allowHttp = false;                   // plain http for local testing
    bool autopilot = false;                   // the bots' logic plays the local player
    bool testKeys = false;                    // the testing keys (die, scissors, win) work
    std::optional<std::string> difficulty;    // for this run, in place of the stored choice
    std::optional<std::string> assets;        // folder of the data files
    // Window.
    int windowWidth = 540, windowHeight = 960;
    bool fullscreen = false;
    bool gles = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty on success; one line naming the bad option or value
    bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

// The text --help prints.
std::string HelpText();

}  // namespace app
