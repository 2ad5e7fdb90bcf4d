// The portrait service's base address (scheme and host): read at start-up from the services
// settings file, or taken from the command line's --portrait-base. Never built into the code.
#pragma once

#include <optional>
#include <string>

namespace utils {

class FakeProfileSettings {
public:
    // The file in the assets folder, and the entry in it that names the portrait service.
    static constexpr const char* kServicesFile = "services.json";
    static constexpr const char* kPortraitService = "portraits";

    // The address each new FakeProfilesManager starts with; empty until configured.
    static const std::string& PortraitBaseAddress();
    static void SetPortraitBaseAddress(std::string address);

    // Start-up: `commandLineBase` (from --portrait-base) when given, otherwise the "portraits"
    // entry of `servicesFile`. Returns an empty string on success, else one line naming the
    // option or the file and field; the address is then left as it was.
    static std::string Configure(const std::string& servicesFile,
                                 const std::optional<std::string>& commandLineBase);
};

}  // namespace utils
