// The number the physics world files a collider or a body under. A collider's slot is also its
// item in the trigger grid and, for the first collider on a transform, that transform's observer
// cookie, so one unsigned type serves all three without conversions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::physics {

using Slot = uint32_t;
// Not registered; also the end of a chain of colliders sharing a transform.
inline constexpr Slot kNoSlot = 0xFFFFFFFFu;

// Asks for the entry at `at`, about to be written, without waiting for it. An entry may straddle
// two cache lines: both are asked for.
template <class T>
void ReadAheadAt(const T* at) {
    __builtin_prefetch(at, 1);
    if constexpr (sizeof(T) > 1)
        __builtin_prefetch(reinterpret_cast<const char*>(at + 1) - 1, 1);
}

// Asks for entry `s` of each of `lists` (arrays indexed by slot), about to be written, without
// waiting for it.
template <class... Lists>
void ReadAheadEntry(size_t s, const Lists&... lists) {
    (ReadAheadAt(lists.data() + s), ...);
}

// The fewest slots any of `lists` (arrays indexed by slot) holds before it must grow.
template <class First, class... Lists>
size_t LeastCapacity(const First& first, const Lists&... lists) {
    size_t least = first.capacity();
    ((least = lists.capacity() < least ? lists.capacity() : least), ...);
    return least;
}

// Grows the first of `lists` (arrays indexed by slot) that holds fewer than `n` to `n`; whether
// one did. One array a call, so growing a table of them can be spread over several frames.
template <class... Lists>
bool ReserveFirstShort(size_t n, Lists&... lists) {
    bool grown = false;
    const auto grow = [&grown, n](auto& list) {
        if (grown || list.capacity() >= n)
            return;
        list.reserve(n);
        grown = true;
    };
    (grow(lists), ...);
    return grown;
}

}  // namespace engine::physics
