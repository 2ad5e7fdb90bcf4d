/*
 * Reads a size such as "540x960" and accepts it only when the whole text is two integers in range.
 */
#include "engine/platform/window_options.h"

#include <charconv>

namespace engine::platform {

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return std::nullopt;
    WindowSize size;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto w = std::from_chars(begin, begin + x, size.width);
    auto h = std::from_chars(begin + x + 1, end, size.height);
    // Each number must end exactly at the separator or the end of the text, so "540 x960" and
    // "540x960px" are both refused.
    if (w.ec != std::errc{} || w.ptr != begin + x || h.ec != std::errc{} || h.ptr != end)
        return std::nullopt;
    auto ok = [](int v) { return v >= 64 && v <= 16384; };
    if (!ok(size.width) || !ok(size.height))
        return std::nullopt;
    return size;
}

}  // namespace engine::platform
