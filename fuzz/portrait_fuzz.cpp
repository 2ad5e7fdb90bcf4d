// The portrait decoder on any bytes: an RGBA picture within the limits, or an error.
#include <cstdio>
#include <cstdlib>

#include "engine/net/image_decoder.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    // The limits the portrait downloads use.
    const engine::ImageLimits limits{1024, 1024};
    const engine::DecodedImage image = engine::DecodeImage({data, size}, limits, "portrait");
    if (image.ok()) {
        const engine::Texture& t = *image.texture;
        FUZZ_CHECK(t.width() > 0 && t.height() > 0);
        FUZZ_CHECK(t.width() <= limits.maxWidth && t.height() <= limits.maxHeight);
        FUZZ_CHECK(t.pixels().size() == static_cast<size_t>(t.width()) * t.height() * 4);
    } else {
        FUZZ_CHECK(!image.error.empty());
    }
    return 0;
}
