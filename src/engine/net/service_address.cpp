/*
 * Turns a settings file into a checked base address in three layers: one reads the file, one finds
 * the named string in its JSON, one validates and rebuilds the address. Each stops at its first
 * failure with the error set and the address left empty.
 */
#include "engine/net/service_address.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/data/data_file.h"

namespace engine {

namespace {

// Leaving out '/', '?', '#' and '@' is what refuses paths, queries and user names; ':' and the
// brackets admit ports and IPv6 literals.
bool HostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == ':' || c == '[' || c == ']';
}

}  // namespace

ServiceAddressResult CheckServiceAddress(std::string_view address) {
    ServiceAddressResult r;
    std::string_view scheme;
    // The match is case-sensitive, and at most one candidate can fit, since they differ at the
    // fifth character.
    for (std::string_view candidate : {"https://", "http://"})
        if (address.substr(0, candidate.size()) == candidate)
            scheme = candidate;
    if (scheme.empty()) {
        r.error = "the address must start with \"https://\" (or \"http://\" for local testing)";
        return r;
    }
    std::string_view host = address.substr(scheme.size());
    // Only one slash is dropped: "a.b/" becomes "a.b", while "a.b//" keeps a slash and fails the
    // character check below.
    if (!host.empty() && host.back() == '/')
        host.remove_suffix(1);
    if (host.empty()) {
        r.error = "the address has no host";
        return r;
    }
    for (char c : host) {
        if (!HostCharacter(c)) {
            r.error =
                "the address must be a scheme and a host (and port) only, with no path, "
                "query or user name";
            return r;
        }
    }
    r.address = std::string(scheme) + std::string(host);
    return r;
}

ServiceAddressResult ParseServiceAddress(std::string_view text, const std::string& source,
                                         const std::string& name) {
    ServiceAddressResult r;
    // With exceptions off, malformed text comes back as a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        r.error = fmt::format("{}: not a JSON object of service addresses", source);
        return r;
    }
    const auto it = doc.find(name);
    if (it == doc.end()) {
        r.error = fmt::format("{}: missing \"{}\"", source, name);
        return r;
    }
    // Must come before the get below, which throws on a value of another type.
    if (!it->is_string()) {
        r.error = fmt::format("{}: \"{}\" must be a string", source, name);
        return r;
    }
    r = CheckServiceAddress(it->get<std::string>());
    if (!r.ok())
        r.error = fmt::format("{}: \"{}\": {}", source, name, r.error);
    return r;
}

ServiceAddressResult LoadServiceAddress(const std::string& path, const std::string& name) {
    std::string text;
    if (std::string error = ReadDataFile(path, text); !error.empty()) {
        ServiceAddressResult r;
        r.error = std::move(error);
        return r;
    }
    return ParseServiceAddress(text, path, name);
}

}  // namespace engine
