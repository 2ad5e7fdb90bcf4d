// A file the game writes for the user (a screenshot, the event log, the log file), written to a
// temporary file beside the target and renamed over it only when everything reached the disk. The
// target must be absent or a regular file: a device, a pipe, a folder or a link is never
// replaced. A failed write leaves the target as it was and says so in one line. (In the browser
// build the file is written in place: see Open.)
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Checks the target and makes the temporary file; empty on success, else one line naming it.
    std::string Open(const std::string& target);
    bool isOpen() const { return _file != nullptr; }
    const std::string& target() const { return _target; }

    // Appends bytes; a failure is remembered and reported by Commit. `flush` pushes them to the
    // file at once, so that lines written before a crash are in the temporary file.
    void Write(std::string_view bytes, bool flush = false);

    // Puts everything on disk and renames it over the target; empty on success, else one line.
    // The temporary file is removed when anything failed.
    std::string Commit();
    // Drops what was written; the target is untouched.
    void Abandon();

private:
    std::FILE* _file = nullptr;
    std::string _target;
    std::string _temp;
    std::string _failure;  // the first write error
};

// Why `target` cannot be written as an output file (not a regular file, or unresolvable); empty
// when it can.
std::string CheckOutputTarget(const std::string& target);

}  // namespace engine
