// The size a PNG or JPEG file claims, read from its header alone: so that a picture too large to
// decode is refused, with its size named, before the decoder allocates anything (the decoder's
// own refusal of a huge picture does not say how big it is).
#pragma once

#include <cstdint>
#include <span>

namespace engine {

// True with the claimed width and height when `bytes` start like a PNG or a JPEG whose header
// states a size; false otherwise (the decoder then says what is wrong).
bool ClaimedPictureSize(std::span<const uint8_t> bytes, int64_t& width, int64_t& height);

}  // namespace engine
