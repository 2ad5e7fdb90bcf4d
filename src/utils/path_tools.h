// Slash-separated path helpers: joining any number of parts and taking the folder of a path.
// Pure text work: never touches the file system.
#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>

namespace utils {

class PathTools {
public:
    // Joins the paths in turn: a rooted part ("/...") restarts the path, an empty part is skipped,
    // and one "/" goes between parts unless the left one already ends with it. No paths give "",
    // one path comes back unchanged. Throws ArgumentError (param "paths") for a path holding NUL.
    static std::string Combine(std::span<const std::string_view> paths);
    static std::string Combine(std::span<const std::string> paths);
    template <class... Paths>
    requires(std::convertible_to<const Paths&, std::string_view>&&...) static std::string
        Combine(const Paths&... paths) {
        if constexpr (sizeof...(Paths) == 0) {
            return {};
        } else {
            const std::string_view list[] = {std::string_view(paths)...};
            return Combine(std::span<const std::string_view>(list));
        }
    }

    // Everything up to and including the last "/" ("a/b/c.png" gives "a/b/"); a path without
    // "/" comes back unchanged.
    static std::string ExtractFolder(std::string_view path);
};

}  // namespace utils
