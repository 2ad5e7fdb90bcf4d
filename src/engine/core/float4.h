// Four floats worked side by side in the target's vector unit (SSE on desktops, NEON on phones)
// through the compiler's vector extensions, for the few loops where that pays (the hair).
// Plain per-lane code stands in where neither unit is there. Never allocates.
#pragma once

#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace engine {

using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int __attribute__((vector_size(16)));

inline Float4 Splat4(float v) {
    return Float4{v, v, v, v};
}
inline Float4 Load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store4(float* p, Float4 v) {
    std::memcpy(p, &v, sizeof v);
}
inline Float4 Min4(Float4 a, Float4 b) {
    return a < b ? a : b;
}
inline Float4 Max4(Float4 a, Float4 b) {
    return a > b ? a : b;
}
// Lanes of v where mask is set, zero elsewhere.
inline Float4 Keep4(Mask4 mask, Float4 v) {
    return reinterpret_cast<Float4>(mask & reinterpret_cast<Mask4>(v));
}

// 1 / sqrt(v) to about 2e-7 relative: the hardware estimate and one Newton step, which is much
// shorter than a square root and a division when the result feeds the next step of a chain.
// Zero gives infinity or NaN; callers mask those lanes.
inline Float4 ReciprocalSqrt4(Float4 v) {
#if defined(__SSE__)
    const Float4 e = reinterpret_cast<Float4>(_mm_rsqrt_ps(reinterpret_cast<__m128>(v)));
    return e * (Splat4(1.5f) - Splat4(0.5f) * v * e * e);
#elif defined(__ARM_NEON)
    const float32x4_t x = reinterpret_cast<float32x4_t>(v);
    float32x4_t e = vrsqrteq_f32(x);
    e = vmulq_f32(e, vrsqrtsq_f32(vmulq_f32(x, e), e));
    e = vmulq_f32(e, vrsqrtsq_f32(vmulq_f32(x, e), e));
    return reinterpret_cast<Float4>(e);
#else
    Float4 r;
    for (int i = 0; i < 4; ++i)
        r[i] = 1.0f / std::sqrt(v[i]);
    return r;
#endif
}

}  // namespace engine
