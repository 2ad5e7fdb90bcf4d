// Base addresses of the web services the game talks to, kept in a settings file of names and
// addresses ({"portraits": "https://example.org"}) so that none is built into the code.
// Reading never throws; a bad file or value is an error message naming the file and field.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct ServiceAddressResult {
    std::string address;  // scheme, host and optional port; no trailing '/'
    std::string error;    // empty on success

    bool ok() const { return error.empty(); }
};

// Checks a base address: "http://" or "https://", then a host (and port), and nothing after
// it but an optional '/'. Returns the address without that '/'.
ServiceAddressResult CheckServiceAddress(std::string_view address);

// The address stored under `name` in the JSON object of the file at `path`.
ServiceAddressResult LoadServiceAddress(const std::string& path, const std::string& name);
// The same from the file's text; `source` names it in messages.
ServiceAddressResult ParseServiceAddress(std::string_view text, const std::string& source,
                                         const std::string& name);

}  // namespace engine
