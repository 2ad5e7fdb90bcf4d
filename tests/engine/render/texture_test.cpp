#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace engine {
namespace {

// What a channel's byte has always been: the value clamped to 0..1, scaled and rounded half away
// from zero.
uint8_t Reference(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

uint8_t Stored(Texture& t, float v) {
    t.SetPixel(0, 0, Color(v, v, v, v));
    return t.pixels()[0];
}

TEST(Texture, ChannelBytesRoundHalfAwayFromZeroAtEveryStep) {
    Texture t(1, 1);
    std::vector<float> values;
    // Around each half step (k + 0.5) / 255, a few floats either side: where rounding turns.
    for (int k = 0; k < 255; ++k) {
        float v = (static_cast<float>(k) + 0.5f) / 255.0f;
        for (int i = 0; i < 8; ++i)
            v = std::nextafter(v, 0.0f);
        for (int i = 0; i < 17; ++i, v = std::nextafter(v, 2.0f))
            values.push_back(v);
    }
    // A spread over the whole range, and the ends.
    for (uint32_t bits = 0; bits <= 0x3f800000u; bits += 4099) {
        float v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    values.insert(values.end(),
                  {0.0f, -0.0f, 1.0f, std::nextafter(1.0f, 0.0f), -1.0f, 2.0f,
                   std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity()});
    int wrong = 0;
    for (const float v : values) {
        if (Stored(t, v) != Reference(v) && ++wrong <= 5)
            ADD_FAILURE() << "value " << v << ": byte " << int(Stored(t, v)) << ", expected "
                          << int(Reference(v));
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Stored(t, std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace engine
