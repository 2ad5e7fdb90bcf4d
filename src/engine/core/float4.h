// Four floats worked side by side in the target's vector unit (SSE on desktops, NEON on phones,
// SIMD128 in the browser) through the compiler's vector extensions, for the few loops where that
// pays (the hair).
// Plain per-lane code stands in where neither unit is there. Never allocates.
#pragma once

#include <cmath>

#if defined(__SSE__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace engine {

using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int __attribute__((vector_size(16)));
// The same four floats at any float's alignment. Loads and stores through it alias only floats,
// where memcpy would alias everything and make the compiler reload pointers around every store.
using UnalignedFloat4 = float __attribute__((vector_size(16), aligned(alignof(float))));

inline Float4 Splat4(float v) {
    return Float4{v, v, v, v};
}
inline Float4 Load4(const float* p) {
    return *reinterpret_cast<const UnalignedFloat4*>(p);
}
inline void Store4(float* p, Float4 v) {
    *reinterpret_cast<UnalignedFloat4*>(p) = v;
}
// a > b ? a : b, lane by lane (b where either is NaN).
inline Float4 Max4(Float4 a, Float4 b) {
#if defined(__SSE__)
    return reinterpret_cast<Float4>(
        _mm_max_ps(reinterpret_cast<__m128>(a), reinterpret_cast<__m128>(b)));
#else
    return a > b ? a : b;
#endif
}
// Lanes of v where mask is set, zero elsewhere.
inline Float4 Keep4(Mask4 mask, Float4 v) {
    return reinterpret_cast<Float4>(mask & reinterpret_cast<Mask4>(v));
}

using Int4 = int __attribute__((vector_size(16)));

// Lane by lane floor to whole numbers, for values within the range of int (callers clamp).
inline Int4 FloorToInt4(Float4 v) {
    const Int4 i = __builtin_convertvector(v, Int4);      // towards zero
    return i + (__builtin_convertvector(i, Float4) > v);  // one down where that went up
}

// Whether every lane of a comparison's result is true.
inline bool AllLanes4(Mask4 m) {
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(m)) == 0xF;
#elif defined(__wasm_simd128__)
    return wasm_i32x4_all_true(reinterpret_cast<v128_t>(m));
#else
    return m[0] && m[1] && m[2] && m[3];
#endif
}

// Rows a, b, c, d become columns: a holds every lane 0 afterwards, b every lane 1, and so on.
inline void Transpose4(Float4& a, Float4& b, Float4& c, Float4& d) {
    const Float4 ab0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Float4 ab1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Float4 cd0 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const Float4 cd1 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(ab0, cd0, 0, 1, 4, 5);
    b = __builtin_shufflevector(ab0, cd0, 2, 3, 6, 7);
    c = __builtin_shufflevector(ab1, cd1, 0, 1, 4, 5);
    d = __builtin_shufflevector(ab1, cd1, 2, 3, 6, 7);
}

// 1 / sqrt(v), exact on the desktop and in the browser: a square root and a division, correctly
// rounded on both, so that a seed plays the same hair on both. (The SSE estimate is shorter, but
// its digits differ between processor makers and WebAssembly has none; the exact form costs the
// hair pass about a tenth.) Phones keep the NEON estimate. Zero gives infinity or NaN; callers
// mask those lanes.
inline Float4 ReciprocalSqrt4(Float4 v) {
#if defined(__SSE__)
    return reinterpret_cast<Float4>(
        _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(reinterpret_cast<__m128>(v))));
#elif defined(__ARM_NEON)
    const float32x4_t x = reinterpret_cast<float32x4_t>(v);
    float32x4_t e = vrsqrteq_f32(x);
    e = vmulq_f32(e, vrsqrtsq_f32(vmulq_f32(x, e), e));
    e = vmulq_f32(e, vrsqrtsq_f32(vmulq_f32(x, e), e));
    return reinterpret_cast<Float4>(e);
#elif defined(__wasm_simd128__)
    const v128_t x = reinterpret_cast<v128_t>(v);
    return reinterpret_cast<Float4>(wasm_f32x4_div(wasm_f32x4_splat(1.0f), wasm_f32x4_sqrt(x)));
#else
    Float4 r;
    for (int i = 0; i < 4; ++i)
        r[i] = 1.0f / std::sqrt(v[i]);
    return r;
#endif
}

// Square roots, correctly rounded everywhere (the digits of std::sqrt lane by lane).
inline Float4 Sqrt4(Float4 v) {
#if defined(__SSE__)
    return reinterpret_cast<Float4>(_mm_sqrt_ps(reinterpret_cast<__m128>(v)));
#elif defined(__aarch64__)
    return reinterpret_cast<Float4>(vsqrtq_f32(reinterpret_cast<float32x4_t>(v)));
#elif defined(__wasm_simd128__)
    return reinterpret_cast<Float4>(wasm_f32x4_sqrt(reinterpret_cast<v128_t>(v)));
#else
    Float4 r;
    for (int i = 0; i < 4; ++i)
        r[i] = std::sqrt(v[i]);
    return r;
#endif
}

// Denormal floats cost a hundred cycles an operation on many cores, and the hair's squared
// lengths near the floor produce them. A pass that meets them treats them as zero, as 32-bit ARM
// vector units always do, for its own duration only: the rest of the program (the math utilities'
// smallest-float tests among it) keeps the standard arithmetic.
class ScopedFlushDenormals {
public:
    ScopedFlushDenormals() {
#if defined(__SSE__)
        _saved = _mm_getcsr();
        _mm_setcsr(_saved | kFlushToZero | kDenormalsAreZero);
#elif defined(__aarch64__)
        _saved = __builtin_aarch64_get_fpcr();
        __builtin_aarch64_set_fpcr(_saved | (1u << 24));  // FZ
#endif
    }
    ~ScopedFlushDenormals() {
#if defined(__SSE__)
        _mm_setcsr(_saved);
#elif defined(__aarch64__)
        __builtin_aarch64_set_fpcr(_saved);
#endif
    }
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
#if defined(__SSE__)
    static constexpr unsigned kFlushToZero = 0x8000;       // MXCSR.FTZ
    static constexpr unsigned kDenormalsAreZero = 0x0040;  // MXCSR.DAZ
    unsigned _saved = 0;
#elif defined(__aarch64__)
    unsigned _saved = 0;
#endif
};

// Whether a pass under ScopedFlushDenormals meets no denormals. WebAssembly has no such mode and
// keeps the standard arithmetic, so a pass that would meet them there keeps its own numbers out of
// their range (ZeroBelow4).
inline constexpr bool kFlushesDenormals =
#if defined(__SSE__) || defined(__ARM_NEON)
    true;
#else
    false;
#endif

// Zero in the lanes strictly between -tiny and tiny, v elsewhere (NaN stays NaN).
inline Float4 ZeroBelow4(Float4 v, Float4 tiny) {
    return Keep4(~((v < tiny) & (v > -tiny)), v);
}

}  // namespace engine
