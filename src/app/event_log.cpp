/*
 * Appends match events to one process-wide file as JSON lines, each stamped with the frame and
 * game time; with no file open, writes do nothing.
 */
#include "app/event_log.h"

#include <cstdio>

#include "engine/time/time.h"

namespace app {
namespace {
std::FILE* g_file = nullptr;
}

bool EventLog::Open(const std::string& path) {
    Close();
    g_file = std::fopen(path.c_str(), "w");
    return g_file != nullptr;
}

void EventLog::Close() {
    if (g_file)
        std::fclose(g_file);
    g_file = nullptr;
}

bool EventLog::isOpen() {
    return g_file != nullptr;
}

void EventLog::Write(const std::string& event, const nlohmann::json& fields) {
    if (!g_file)
        return;
    nlohmann::json line = {
        {"frame", engine::Time::frameCount()}, {"time", engine::Time::time()}, {"event", event}};
    // Fields named frame, time or event replace the stamped values.
    if (fields.is_object())
        line.update(fields);
    // dump() without an indent escapes newlines, keeping each event on one line.
    const std::string text = line.dump();
    std::fputs(text.c_str(), g_file);
    std::fputc('\n', g_file);
    // A crash or a kill must not lose the lines before it.
    std::fflush(g_file);
}

}  // namespace app
