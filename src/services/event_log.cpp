#include "services/event_log.h"

#include "engine/core/output_file.h"
#include "engine/time/time.h"

namespace services {
namespace {
engine::OutputFile& File() {
    static engine::OutputFile file;
    return file;
}
}  // namespace

bool EventLog::Open(const std::string& path, std::string* error) {
    File().Abandon();
    const std::string why = File().Open(path);
    if (error)
        *error = why;
    return why.empty();
}

bool EventLog::Close(std::string* error) {
    if (!File().isOpen())
        return true;
    const std::string why = File().Commit();
    if (error)
        *error = why;
    return why.empty();
}

bool EventLog::isOpen() {
    return File().isOpen();
}

void EventLog::Write(const std::string& event, const nlohmann::json& fields) {
    if (!File().isOpen())
        return;
    nlohmann::json line = {
        {"frame", engine::Time::frameCount()}, {"time", engine::Time::time()}, {"event", event}};
    if (fields.is_object())
        line.update(fields);
    // Flushed at once: a crash or a kill must not lose the lines before it (they stay in the
    // temporary file).
    File().Write(line.dump() + "\n", true);
}

}  // namespace services
