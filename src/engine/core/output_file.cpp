#include "engine/core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace fs = std::filesystem;

std::string CheckOutputTarget(const std::string& target) {
    if (target.empty())
        return "no file was given";
    struct stat st {};
    // lstat: a link is not followed, so it cannot steer the write somewhere else.
    if (lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        return "'" + target + "' cannot be checked (" + std::strerror(errno) + ")";
    }
    if (!S_ISREG(st.st_mode))
        return "'" + target + "' is not a regular file; give the path of a file to write";
    return {};
}

OutputFile::~OutputFile() {
    Abandon();
}

std::string OutputFile::Open(const std::string& target) {
    Abandon();
    if (std::string bad = CheckOutputTarget(target); !bad.empty())
        return bad;
#if defined(__EMSCRIPTEN__)
    // The page's file system is in memory, holds no devices, and the page reads the file while
    // the game runs, which never returns to rename it: written in place.
    _file = std::fopen(target.c_str(), "wb");
    if (!_file)
        return "cannot write '" + target + "' (" + std::strerror(errno) + ")";
    _target = target;
    _temp.clear();
    _failure.clear();
    return {};
#endif
    fs::path folder = fs::path(target).parent_path();
    if (folder.empty())
        folder = ".";
    std::string temp =
        (folder / ("." + fs::path(target).filename().string() + ".tmp-XXXXXX")).string();
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return "cannot create a file beside '" + target + "' (" + std::strerror(errno) +
               "); check that its folder exists and is writable";
    }
    // mkstemp makes it private; the finished file is an ordinary one.
    fchmod(fd, 0644);
    _file = fdopen(fd, "wb");
    if (!_file) {
        const std::string why = std::strerror(errno);
        close(fd);
        unlink(temp.c_str());
        return "cannot write beside '" + target + "' (" + why + ")";
    }
    _target = target;
    _temp = temp;
    _failure.clear();
    return {};
}

void OutputFile::Write(std::string_view bytes, bool flush) {
    if (!_file || !_failure.empty())
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), _file) != bytes.size() ||
        (flush && std::fflush(_file) != 0)) {
        _failure = std::strerror(errno);
    }
}

std::string OutputFile::Commit() {
    if (!_file)
        return "no file is open";
    std::string why = _failure;
    if (why.empty() && (std::fflush(_file) != 0 || fsync(fileno(_file)) != 0))
        why = std::strerror(errno);
    if (std::fclose(_file) != 0 && why.empty())
        why = std::strerror(errno);
    _file = nullptr;
    if (_temp.empty()) {  // written in place
        return why.empty() ? std::string() : "writing '" + _target + "' failed (" + why + ")";
    }
    // Checked again: something may have taken the target's place while we wrote.
    std::string bad = why.empty() ? CheckOutputTarget(_target) : std::string();
    if (why.empty() && bad.empty() && std::rename(_temp.c_str(), _target.c_str()) != 0)
        why = std::strerror(errno);
    std::string message;
    if (!why.empty()) {
        message = "writing '" + _target + "' failed (" + why + "); it was left as it was";
    } else if (!bad.empty()) {
        message = bad;
    }
    if (!message.empty())
        unlink(_temp.c_str());
    _temp.clear();
    return message;
}

void OutputFile::Abandon() {
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
        if (!_temp.empty())
            unlink(_temp.c_str());
    }
    _temp.clear();
}

}  // namespace engine
