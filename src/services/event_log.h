// The match's event log: one JSON object per line with the frame, the game time and the event's
// name, written to the file given by --events. Writing is off until a file is opened.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace services {

class EventLog {
public:
    // Starts writing to `path` (replacing it). False, with nothing open, when it cannot.
    // Writes to a temporary file beside `path`, renamed over it by Close. False when it cannot be
    // opened, with the reason in `error`.
    static bool Open(const std::string& path, std::string* error = nullptr);
    // Renames the written events over the target. False when a write or the rename failed,
    // with one line in `error`; true when nothing was open.
    static bool Close(std::string* error = nullptr);
    static bool isOpen();
    // Appends {"frame", "time", "event", ...fields}; does nothing when no file is open.
    static void Write(const std::string& event,
                      const nlohmann::json& fields = nlohmann::json::object());
};

}  // namespace services
