// The diagnostic log: one line per event at debug, information, warning or error level, to stderr
// and, when asked, to a file. Tests capture it with LogCapture. Never throws.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Debug lines (routine chatter such as vibration requests) are dropped unless asked for.
enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    template <class... Args>
    static void Debug(fmt::format_string<Args...> f, Args&&... args) {
        // Routine chatter is dropped far more often than written: not even formatted then.
        if (Wanted(LogLevel::Debug))
            Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    static void Write(LogLevel level, std::string_view text);
    // Whether a line at `level` goes anywhere: a capture, or past the minimum level.
    static bool Wanted(LogLevel level);

    // Also write every line to `path`, through a temporary file beside it that CloseFile renames
    // over it (so a run replaces the last run's log). An empty path drops the file. False when
    // it cannot be opened, with the reason in `error`.
    static bool SetFile(const std::string& path, std::string* error = nullptr);
    // Renames the written log over its target. False when a write or the rename failed, with
    // one line in `error`; true when no file was set.
    static bool CloseFile(std::string* error = nullptr);
    // Lines below this level are dropped (stderr and file; captures still see everything).
    static void SetMinimumLevel(LogLevel level);
    // Silence stderr (the file and captures still receive lines).
    static void SetQuiet(bool quiet);

    static const char* LevelName(LogLevel level);
};

// Collects every line logged while it lives (nested captures each see all lines).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return _lines; }
    size_t Count(LogLevel level) const;
    // True when some captured line contains `needle`.
    bool Contains(std::string_view needle) const;
    void Clear() { _lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> _lines;
};

}  // namespace engine
