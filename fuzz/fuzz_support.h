// Helpers the fuzz targets share: the input as text, quiet logging, and reading a shipped file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The readers log what they refuse; a line per input would drown the fuzzer's own report.
inline void QuietLog() {
    engine::Log::SetQuiet(true);
}

// A shipped data file, read whole; empty when missing.
inline std::string AssetText(const std::string& name) {
    std::ifstream in(std::string(TA_ASSETS_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A sanitizer report names the target; this names the broken promise of a reader.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            abort();                                                                            \
        }                                                                                       \
    } while (0)

}  // namespace fuzz
