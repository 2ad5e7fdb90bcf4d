// The services file on any text, and the address check on any string (as --portrait-base gives).
#include <cstdio>
#include <cstdlib>

#include "engine/net/service_address.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string text = fuzz::Text(data, size);
    const engine::ServiceAddressResult r =
        engine::ParseServiceAddress(text, "services.json", "portraits");
    if (r.ok()) {
        // What the file gives passes the check it would get from the command line.
        const engine::ServiceAddressResult again = engine::CheckServiceAddress(r.address);
        FUZZ_CHECK(again.ok() && again.address == r.address);
    } else {
        FUZZ_CHECK(r.address.empty() || !r.error.empty());
    }
    const engine::ServiceAddressResult direct = engine::CheckServiceAddress(text);
    if (direct.ok())
        FUZZ_CHECK(direct.address.rfind("http", 0) == 0 && direct.address.back() != '/');
    return 0;
}
