// Outside text as a message quotes it: control characters escaped, so that a one-line message
// stays one line and cannot drive the terminal.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace engine {

inline std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            out += fmt::format("\\x{:02x}", u);
        else
            out += c;
    }
    return out;
}

}  // namespace engine
