// The tuning loader on any text: a record or one line naming the file, never a crash.
#include <cstdio>
#include <cstdlib>

#include "fuzz_support.h"
#include "match/constants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const match::ConstantsResult r = match::ParseConstants(fuzz::Text(data, size), "tuning.json");
    if (!r.ok())
        FUZZ_CHECK(r.error.rfind("tuning.json", 0) == 0 && r.error.find('\n') == std::string::npos);
    return 0;
}
