#include "engine/net/service_address.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ServiceAddress, AcceptsASchemeAndHostOnly) {
    struct Case {
        const char* in;
        const char* out;  // null: refused
    };
    const Case cases[] = {
        {"https://portraits.example.org", "https://portraits.example.org"},
        {"https://portraits.example.org/", "https://portraits.example.org"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://[::1]:8443", "https://[::1]:8443"},
        {"ftp://example.org", nullptr},
        {"example.org", nullptr},
        {"HTTPS//example.org", nullptr},
        {"https://", nullptr},
        {"https://example.org/api", nullptr},
        {"https://example.org?x=1", nullptr},
        {"https://user:secret@example.org", nullptr},
        {"https://exa mple.org", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const ServiceAddressResult r = CheckServiceAddress(c.in);
        if (c.out) {
            EXPECT_TRUE(r.ok()) << r.error;
            EXPECT_EQ(r.address, c.out);
        } else {
            EXPECT_FALSE(r.ok());
            EXPECT_TRUE(r.address.empty());
        }
    }
}

TEST(ServiceAddress, NamesTheFileAndFieldOfABadSetting) {
    struct Case {
        const char* text;
        const char* error;  // null: fine
    };
    const Case cases[] = {
        {R"({"portraits": "https://example.org"})", nullptr},
        {R"({"other": 1, "portraits": "https://example.org/"})", nullptr},
        {"not json", "services.json: not a JSON object"},
        {"[1, 2]", "services.json: not a JSON object"},
        {R"({"other": "https://example.org"})", "services.json: missing \"portraits\""},
        {R"({"portraits": 7})", "services.json: \"portraits\" must be a string"},
        {R"({"portraits": "https://example.org/api"})",
         "services.json: \"portraits\": the address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ServiceAddressResult r = ParseServiceAddress(c.text, "services.json", "portraits");
        if (!c.error) {
            EXPECT_TRUE(r.ok()) << r.error;
            EXPECT_EQ(r.address, "https://example.org");
        } else {
            EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
        }
    }
    const ServiceAddressResult missing = LoadServiceAddress("no/such/services.json", "portraits");
    EXPECT_EQ(missing.error.rfind("no/such/services.json: cannot be read", 0), 0u) << missing.error;
}

}  // namespace
}  // namespace engine
