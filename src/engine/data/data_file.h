// Reading the game's small data files (tuning, looks, services): a file that is not a regular
// file, or larger than any such file has reason to be, is refused before it is read, so that a
// wrong path (a device, a pipe, a huge log) can neither hang the start nor eat its memory.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The largest data file read; the shipped ones are a few kilobytes.
constexpr size_t kMaxDataFileBytes = 1 << 20;

// Reads `path` whole into `text`; on failure returns one line naming the file and what is wrong.
std::string ReadDataFile(const std::string& path, std::string& text,
                         size_t maxBytes = kMaxDataFileBytes);

}  // namespace engine
