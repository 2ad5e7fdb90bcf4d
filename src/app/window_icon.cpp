/*
 * Computes the icon from plain geometry in a unit square, so the same shapes scale to any accepted
 * size. DrawWindowIcon averages sub-samples of each pixel; Sample picks one flat colour per point,
 * asking StrandDistance only when the point lies inside the rim and off the head.
 */
#include "app/window_icon.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

struct Rgba {
    float r, g, b, a;
};

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kFloor{0.45f, 0.78f, 0.52f, 1};
constexpr Rgba kRim{1.0f, 0.5f, 0.38f, 1};
constexpr Rgba kHair{1.0f, 0.84f, 0.2f, 1};
constexpr Rgba kHead{0.97f, 0.97f, 1.0f, 1};
constexpr Rgba kEdge{0.1f, 0.11f, 0.16f, 1};

// Distance from (x, y) to the strand k: a wave trailing from the head down to the left.
float StrandDistance(float x, float y, int k) {
    // Centres the strands on the wave: k = 0 to 3 gives -0.0675, -0.0225, 0.0225 and 0.0675.
    const float offset = (static_cast<float>(k) - 1.5f) * 0.045f;
    float best = 1e9f;
    // The curve is tested at 49 points less than 0.018 apart, close enough for the 0.017 radius in
    // Sample to merge them into an unbroken line.
    for (int i = 0; i <= 48; ++i) {
        const float t = static_cast<float>(i) / 48.0f;
        const float sx = 0.62f - 0.42f * t;
        const float sy = 0.40f + 0.30f * t + 0.06f * std::sin(t * 7.0f) + offset;
        best = std::min(best, std::hypot(x - sx, y - sy));
    }
    return best;
}

// The colour at a point of the unit square (y down).
Rgba Sample(float x, float y) {
    // The first match hides whatever lies beneath, so the order matters: the head covers the
    // strands.
    const float r = std::hypot(x - 0.5f, y - 0.5f);
    if (r > 0.48f)
        return kClear;
    if (r > 0.41f)
        return kRim;
    const float head = std::hypot(x - 0.64f, y - 0.38f);
    if (head < 0.085f)
        return head > 0.07f ? kEdge : kHead;
    for (int k = 0; k < 4; ++k)
        if (StrandDistance(x, y, k) < 0.017f)
            return kHair;
    return kFloor;
}

}  // namespace

std::vector<uint8_t> DrawWindowIcon(int size) {
    if (size < 8 || size > 1024)
        return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    constexpr int kSub = 4;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const Rgba c =
                        Sample((px + (sx + 0.5f) / kSub) / size, (py + (sy + 0.5f) / kSub) / size);
                    // Colours add weighted by their cover, so edges blend into clear cleanly.
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            uint8_t* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
            // Cover is the mean alpha: 4 opaque samples of 16 give 0.25, stored as 64.
            const float a = sum.a / (kSub * kSub);
            const auto byte = [](float v) {
                return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            // Dividing by the summed alpha undoes the weighting, giving straight alpha; the zero
            // test spares fully clear pixels a division by zero.
            out[0] = byte(sum.a > 0 ? sum.r / sum.a : 0);
            out[1] = byte(sum.a > 0 ? sum.g / sum.a : 0);
            out[2] = byte(sum.a > 0 ? sum.b / sum.a : 0);
            out[3] = byte(a);
        }
    return pixels;
}

}  // namespace app
