#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::FILE* file = nullptr;
    LogLevel minimum = LogLevel::Info;
    bool quiet = false;
    std::vector<LogCapture*> captures;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    for (LogCapture* c : s.captures)
        c->_lines.push_back({level, std::string(text)});
    if (level < s.minimum)
        return;
    // Keep one event on one line, whatever the message holds.
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    if (!s.quiet)
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
    if (s.file) {
        std::fprintf(s.file, "[%s] %s\n", LevelName(level), line.c_str());
        std::fflush(s.file);
    }
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
    if (path.empty())
        return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::SetMinimumLevel(LogLevel level) {
    State().minimum = level;
}
void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}

LogCapture::LogCapture() {
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& c = State().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

size_t LogCapture::Count(LogLevel level) const {
    return static_cast<size_t>(std::count_if(_lines.begin(), _lines.end(),
                                             [&](const LogLine& l) { return l.level == level; }));
}

bool LogCapture::Contains(std::string_view needle) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.text.find(needle) != std::string::npos; });
}

}  // namespace engine
