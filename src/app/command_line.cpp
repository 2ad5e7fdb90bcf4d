/*
 * Turns the argument list into an Options record, or into an error at the first argument it cannot
 * accept. ParseCommandLine walks the list once, left to right: switches set a flag, while options
 * with a value pull in the next argument through a shared helper that moves the index on. Numbers
 * go through ParseNumber, and the range checks follow at each option. Nothing is printed or opened
 * here; the caller acts on the result.
 */
#include "app/command_line.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>

#include "match/bot_profiles.h"

#include "engine/core/printable.h"

namespace app {
namespace {

// Succeeds only if the whole text is one number that fits T. from_chars skips no leading spaces
// and takes no plus sign, and comparing p with end refuses trailing characters: "12x" reads 12 but
// stops at the x. For an unsigned T a minus sign fails too.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

// Kept by hand, apart from the parser: a new option in ParseCommandLine or a changed default in
// Options needs its line here changed as well.
std::string HelpText() {
    return "usage: tangle-arena [options]\n"
           "  --help              show this text and exit\n"
           "  --version           show the version and exit\n"
           "  --headless          run without a window, at a fixed frame time\n"
           "  --frames N          stop after N frames (a positive integer)\n"
           "  --seed N            seed of the random generator (0 to 4294967295)\n"
           "  --data-dir DIR      folder of the settings store\n"
           "  --scene NAME        scene to start in (default: main)\n"
           "  --screenshot FILE   write a PNG of the last frame (with --frames)\n"
           "  --log-file FILE     also write the log to FILE\n"
           "  --events FILE       write the match's events to FILE, one JSON object a line\n"
           "  --assets DIR        folder of tuning.json and skins.json\n"
           "  --portrait-base URL base address of the portrait service\n"
           "  --allow-http        let the portrait service use plain http (local testing)\n"
           "  --autopilot         the bots' logic plays the local player; a headless run\n"
           "                      stops at the game-over panel\n"
           "  --difficulty NAME   Easy, Normal or Hard for this run (the stored choice is kept)\n"
           "  --test-keys         Ctrl dies, Shift takes the scissors, Cmd wins (always on in\n"
           "                      debug builds)\n"
           "  --window WxH        window size (default 540x960)\n"
           "  --fullscreen        open full screen\n"
           "  --gles              ask for an OpenGL ES 3.0 context\n";
}

// On an error the options read so far are still in the result, so test ok() before using them. A
// repeated option keeps its last value. --help and --version do not end the walk: a bad argument
// after them still gives an error.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current one and steps i past it, so the loop does not read
        // it as an option. Whatever stands there is taken: "--scene --headless" asks for a scene
        // named "--headless". On false the error is already set and the caller only has to return
        // r.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                r.error = fmt::format("option {} needs a value", a);
                return false;
            }
            out = args[++i];
            // An empty value is a slip (an unset shell variable), never a choice.
            if (out.empty()) {
                r.error = fmt::format("option {} needs a value, not an empty one", a);
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            if (!value(v))
                return r;
            int n = 0;
            // A number too big for int fails in ParseNumber, so 3000000000 is refused here along
            // with 0 and -5.
            if (!ParseNumber(v, n) || n <= 0) {
                r.error = fmt::format("--frames needs a positive integer, not '{}'",
                                      engine::Printable(v));
                return r;
            }
            o.frames = n;
        } else if (a == "--seed") {
            if (!value(v))
                return r;
            uint32_t n = 0;
            // The type is the range check: 4294967295 fits, 4294967296 and -1 do not.
            if (!ParseNumber(v, n)) {
                r.error = fmt::format("--seed needs an integer from 0 to 4294967295, not '{}'",
                                      engine::Printable(v));
                return r;
            }
            o.seed = n;
        } else if (a == "--data-dir") {
            if (!value(v))
                return r;
            o.dataDir = v;
        } else if (a == "--scene") {
            if (!value(v))
                return r;
            o.scene = v;
        } else if (a == "--screenshot") {
            if (!value(v))
                return r;
            o.screenshot = v;
        } else if (a == "--log-file") {
            if (!value(v))
                return r;
            o.logFile = v;
        } else if (a == "--events") {
            if (!value(v))
                return r;
            o.events = v;
        } else if (a == "--assets") {
            if (!value(v))
                return r;
            o.assets = v;
        } else if (a == "--portrait-base") {
            if (!value(v))
                return r;
            o.portraitBase = v;
        } else if (a == "--allow-http") {
            o.allowHttp = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--test-keys") {
            o.testKeys = true;
        } else if (a == "--difficulty") {
            if (!value(v))
                return r;
            if (!match::IsDifficulty(v)) {
                r.error = fmt::format("--difficulty needs Easy, Normal or Hard, not '{}'",
                                      engine::Printable(v));
                return r;
            }
            o.difficulty = v;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--window") {
            if (!value(v))
                return r;
            const size_t x = v.find('x');
            int w = 0, h = 0;
            // "540x960" splits at index 3 into 540 and 960. "540x" leaves an empty height and
            // "540x960x2" the height "960x2", which ParseNumber both refuses. The npos test comes
            // first because the two substr calls need a real position.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < kMinWindowSide || h < kMinWindowSide) {
                r.error = fmt::format("--window needs a size like 540x960, not '{}'",
                                      engine::Printable(v));
                return r;
            }
            // The area limit works out at 33554432 pixels: 8192x4096 just fits, while 8192x8192
            // passes the side test and fails this one.
            if (w > kMaxWindowSide || h > kMaxWindowSide ||
                int64_t{w} * h > int64_t{kMaxWindowSide} * kMaxWindowSide / 2) {
                r.error = fmt::format(
                    "--window {}x{} is too large: at most {} pixels a side and {} pixels in all", w,
                    h, kMaxWindowSide, int64_t{kMaxWindowSide} * kMaxWindowSide / 2);
                return r;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else {
            r.error = fmt::format("unknown option '{}' (see --help)", engine::Printable(a));
            return r;
        }
    }
    return r;
}

}  // namespace app
