/*
 * Tells PNG from JPEG by the leading bytes, then reads the size at fixed offsets or, for JPEG, by
 * hopping from segment to segment. Bounds are checked before bytes are read, so a truncated header
 * gives false. Width and height are written only when the result is true.
 */
#include "engine/core/picture_size.h"

#include <cstring>

namespace engine {

namespace {

uint32_t Big32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

bool ClaimedPictureSize(std::span<const uint8_t> b, int64_t& width, int64_t& height) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // PNG: the signature, then the IHDR chunk with width and height first.
    if (b.size() >= 24 && std::memcmp(b.data(), kPng, 8) == 0 &&
        std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
        width = Big32(b.data() + 16);
        height = Big32(b.data() + 20);
        return true;
    }
    // JPEG: segments up to the first start-of-frame, which holds height then width.
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    size_t pos = 2;
    while (pos + 3 < b.size()) {
        if (b[pos] != 0xFF) {
            ++pos;
            continue;
        }
        const uint8_t marker = b[pos + 1];
        if (marker == 0xFF) {
            ++pos;  // fill byte
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += 2;
            continue;
        }
        const size_t length = (size_t{b[pos + 2]} << 8) | b[pos + 3];
        // C4, C8 and CC lie inside the start-of-frame range but do not start a frame, so they are
        // skipped by length.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (pos + 9 > b.size())
                return false;
            height = (int64_t{b[pos + 5]} << 8) | b[pos + 6];
            width = (int64_t{b[pos + 7]} << 8) | b[pos + 8];
            return true;
        }
        if (marker == 0xD9 || length < 2)
            return false;
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // puts the next at 20.
        pos += 2 + length;
    }
    return false;
}

}  // namespace engine
