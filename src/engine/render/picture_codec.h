#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// The one place pictures are decoded: the project's own copy of the stb image decoder (in
// third_party/stb), which carries checks the system copy lacks for corrupt JPEG data, behind
// `PictureFault`. Callers add their own size limits first.

// What the decoder is not given, before it reads a byte: formats pictures never come in here
// (PNG and JPEG, and GIF and BMP), and layouts of PNG and JPEG files it mishandles. Null when
// there is none, else the fault in a few words.
const char* PictureFault(std::span<const uint8_t> bytes);

// A picture's size and channel count from its header, without decoding it; false when the bytes
// are no picture the decoder reads, with its reason in `error`.
bool ReadPictureInfo(std::span<const uint8_t> bytes, int& width, int& height, int& channels,
                     std::string& error);

// The picture as RGBA rows, top row first; false with the decoder's reason in `error`.
bool DecodePictureRgba(std::span<const uint8_t> bytes, int& width, int& height,
                       std::vector<uint8_t>& rgba, std::string& error);

}  // namespace engine
