#include "utils/path_tools.h"

#include <vector>

#include "utils/argument_error.h"

namespace utils {
namespace {

void CheckPath(std::string_view path) {
    // A NUL would cut the path short wherever it is handed to the system.
    if (path.find('\0') != std::string_view::npos) {
        throw ArgumentError("paths", "a path must not contain a NUL character");
    }
}

std::string Join(std::string_view first, std::string_view second) {
    if (second.empty())
        return std::string(first);
    if (first.empty() || second.front() == '/')
        return std::string(second);
    std::string out(first);
    if (out.back() != '/')
        out += '/';
    out += second;
    return out;
}

}  // namespace

std::string PathTools::Combine(std::span<const std::string_view> paths) {
    for (const std::string_view p : paths)
        CheckPath(p);
    if (paths.empty())
        return {};
    if (paths.size() == 1)
        return std::string(paths[0]);
    if (paths.size() == 2)
        return Join(paths[0], paths[1]);
    std::string out;
    for (const std::string_view p : paths)
        out = Join(out, p);
    return out;
}

std::string PathTools::Combine(std::span<const std::string> paths) {
    const std::vector<std::string_view> views(paths.begin(), paths.end());
    return Combine(std::span<const std::string_view>(views));
}

std::string PathTools::ExtractFolder(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(path);
    // Every part but the last, each followed by "/": the text up to the last slash.
    return std::string(path.substr(0, slash + 1));
}

}  // namespace utils
