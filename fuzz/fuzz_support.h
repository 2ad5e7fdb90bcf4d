// Helpers the fuzz targets share: the input as text or read off piece by piece, quiet logging, and
// reading a shipped file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Takes values off the front of the input; zeros (and empty strings) once it runs out.
struct Reader {
    const uint8_t* data;
    size_t size;

    bool empty() const { return size == 0; }
    uint8_t Byte() {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    template <class T>
    T Take() {
        T value{};
        const size_t n = std::min(sizeof(T), size);
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
    // A byte of length, then that many bytes (fewer at the end of the input).
    std::string Bytes() {
        const size_t n = std::min<size_t>(Byte(), size);
        std::string out(reinterpret_cast<const char*>(data), n);
        data += n;
        size -= n;
        return out;
    }
};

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
