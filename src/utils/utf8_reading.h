// How the text helpers read UTF-8: one character per code point of well-formed text, and one per
// byte of anything ill-formed, that byte standing for itself as U+DC80..U+DCFF. No well-formed
// UTF-8 decodes to those lone surrogates, so two different stray bytes never read alike, nor
// like a real character (as they would if both became U+FFFD).
#pragma once

#include <unicode/utf8.h>

#include <cstdint>

namespace utils::utf8 {

inline constexpr char32_t kStrayByteBase = 0xDC00;

// A stray byte's stand-in, or false for a real character.
inline bool IsStrayByte(char32_t c) {
    return c >= kStrayByteBase + 0x80 && c <= kStrayByteBase + 0xFF;
}

// The character at bytes[i], moving i past it.
inline char32_t Next(const uint8_t* bytes, int32_t& i, int32_t length) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c >= 0)
        return static_cast<char32_t>(c);
    i = start + 1;
    return kStrayByteBase + bytes[start];
}

}  // namespace utils::utf8
