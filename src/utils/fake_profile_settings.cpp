/*
 * Keeps one process-wide portrait address, created empty on first use. Configure stores an address
 * only after its check succeeds, and a rejected command-line value does not fall back to the
 * services file. SetPortraitBaseAddress stores what it is given without a check.
 */
#include "utils/fake_profile_settings.h"

#include "engine/net/service_address.h"

namespace utils {

namespace {
std::string& Address() {
    static std::string address;
    return address;
}
}  // namespace

const std::string& FakeProfileSettings::PortraitBaseAddress() {
    return Address();
}

void FakeProfileSettings::SetPortraitBaseAddress(std::string address) {
    Address() = std::move(address);
}

std::string FakeProfileSettings::Configure(const std::string& servicesFile,
                                           const std::optional<std::string>& commandLineBase) {
    if (commandLineBase) {
        const engine::ServiceAddressResult r = engine::CheckServiceAddress(*commandLineBase);
        if (!r.ok())
            return "--portrait-base: " + r.error;
        Address() = r.address;
        return {};
    }
    const engine::ServiceAddressResult r =
        engine::LoadServiceAddress(servicesFile, kPortraitService);
    if (!r.ok())
        return r.error;
    Address() = r.address;
    return {};
}

}  // namespace utils
