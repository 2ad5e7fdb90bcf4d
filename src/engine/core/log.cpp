/*
 * Sends each log line to the live captures, then, if its level reaches the minimum, to stderr
 * unless quieted and to the file if one is open. All of this runs on one shared LogState; SetFile
 * opens the file and CloseFile commits it.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/output_file.h"

namespace engine {
namespace {

struct LogState {
    OutputFile file;
    LogLevel minimum = LogLevel::Info;
    bool quiet = false;
    // Not owned: each capture adds itself when built and removes itself when destroyed.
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

bool Log::Wanted(LogLevel level) {
    const LogState& s = State();
    return !s.captures.empty() || level >= s.minimum;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // Captures come before the level check and get the text with its line breaks intact.
    for (LogCapture* c : s.captures)
        c->_lines.push_back({level, std::string(text)});
    if (level < s.minimum)
        return;
    // Keep one event on one line, whatever the message holds.
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    if (!s.quiet)
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
    // The true flushes each line, so what was logged is not left in the buffer if the process
    // dies.
    if (s.file.isOpen())
        s.file.Write(std::string("[") + LevelName(level) + "] " + line + "\n", true);
}

bool Log::SetFile(const std::string& path, std::string* error) {
    LogState& s = State();
    // Drops any file still open, its uncommitted lines included, even if the new one then fails to
    // open.
    s.file.Abandon();
    if (path.empty())
        return true;
    const std::string why = s.file.Open(path);
    if (error)
        *error = why;
    return why.empty();
}

bool Log::CloseFile(std::string* error) {
    LogState& s = State();
    if (!s.file.isOpen())
        return true;
    const std::string why = s.file.Commit();
    // Becomes empty on success; with no file open, the early return above leaves it untouched.
    if (error)
        *error = why;
    return why.empty();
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
