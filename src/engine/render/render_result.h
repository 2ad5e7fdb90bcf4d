// The outcome of a rendering or platform operation that can fail (opening a window, writing a
// screenshot): ok, or a message that says what to do. Never thrown.
#pragma once

#include <string>
#include <utility>

namespace engine {

struct RenderResult {
    bool ok = true;
    std::string message;

    static RenderResult Ok() { return {}; }
    static RenderResult Error(std::string message) { return {false, std::move(message)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace engine
