// Inputs the fuzzers found (fuzz/findings/TARGET/NAME), for the tests that keep them fixed.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

// The file's bytes; empty when it is missing, which the test then reports.
inline std::string FuzzFinding(const std::string& target, const std::string& name) {
    std::ifstream in(std::string(TA_FUZZ_FINDINGS_DIR) + "/" + target + "/" + name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A command-line finding's arguments: the bytes split at NULs, as the fuzzer splits them.
inline std::vector<std::string> FuzzArguments(const std::string& bytes) {
    std::vector<std::string> args;
    std::string current;
    for (const char c : bytes) {
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        args.push_back(current);
    return args;
}

}  // namespace testing_support
