// The command-line parser on any arguments: the input is split at NUL bytes into arguments.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/command_line.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        // Each NUL ends an argument, even an empty one: the bytes a, NUL, NUL, b give "a", "" and
        // "b".
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    // The last argument needs no NUL after it, and input that ends in one adds no extra empty
    // argument.
    if (!current.empty())
        args.push_back(current);
    const app::ParseResult r = app::ParseCommandLine(args);
    if (!r.ok()) {
        // A refusal must fit on one line.
        FUZZ_CHECK(r.error.find('\n') == std::string::npos);
    } else {
        const app::Options& o = r.options;
        FUZZ_CHECK(o.windowWidth > 0 && o.windowHeight > 0);
        FUZZ_CHECK(!o.frames || *o.frames >= 0);
    }
    return 0;
}
