#include "engine/render/picture_codec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>

// The decoder's functions stay private to this file, apart from the system library's copy that
// the rest of the stb family comes with.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
// Pictures are decoded from memory only.
#define STBI_NO_STDIO
#include "stb/stb_image.h"

namespace engine {

namespace {

// The JPEG decoder trusts the Huffman tables: it builds each in arrays of 256 codes without
// checking the code counts the file declares (a table declaring more is written past them), and
// it decodes a scan with whatever a table it was never given holds (indexing outside its
// arrays). Names the first such fault, reading the tables as the decoder does (past the end of the
// segment when its length is short); null when there is none. Markers are looked for wherever
// the decoder could find one: it skips stray bytes between segments, and a progressive file
// defines tables between its scans.
const char* JpegTableFault(std::span<const uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return nullptr;
    // The decoder reads zeros past the end of the bytes.
    const auto at = [&](size_t i) -> size_t { return i < b.size() ? b[i] : 0; };
    bool defined[2][4] = {};  // [DC, AC][table]
    bool progressive = false;
    size_t pos = 2;
    while (pos + 1 < b.size()) {
        if (b[pos] != 0xFF) {
            ++pos;
            continue;
        }
        while (pos < b.size() && b[pos] == 0xFF)
            ++pos;  // fill bytes
        if (pos >= b.size())
            return nullptr;
        const uint8_t marker = b[pos++];
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 ||
            (marker >= 0xD0 && marker <= 0xD7))
            continue;  // a stuffed byte, or a marker without a length
        if (marker == 0xD9)
            return nullptr;  // end of image
        const size_t length = (at(pos) << 8) | at(pos + 1);
        if (marker == 0xC2)
            progressive = true;
        if (marker == 0xDA) {
            const size_t components = at(pos + 2);
            const size_t spectral = at(pos + 3 + 2 * components);
            const size_t refining = at(pos + 5 + 2 * components) >> 4;
            for (size_t i = 0; i < components; ++i) {
                const size_t dc = at(pos + 4 + 2 * i) >> 4, ac = at(pos + 4 + 2 * i) & 15;
                if (dc > 3 || ac > 3)
                    continue;  // refused by the decoder
                // Which tables the scan decodes with: both in a baseline file; in a progressive
                // one, the DC table in a first DC scan and the AC table in an AC scan.
                const bool usesDc = !progressive || (spectral == 0 && refining == 0);
                const bool usesAc = !progressive || spectral != 0;
                if ((usesDc && !defined[0][dc]) || (usesAc && !defined[1][ac]))
                    return "a JPEG scan uses a Huffman table the file does not define";
            }
        }
        if (marker != 0xC4) {
            pos += std::max<size_t>(length, 2);
            continue;
        }
        long left = static_cast<long>(length) - 2;
        size_t table = pos + 2;
        while (left > 0) {
            const size_t kind = at(table) >> 4, index = at(table) & 15;
            size_t codes = 0;
            for (size_t i = 1; i <= 16; ++i)
                codes += at(table + i);
            if (codes > 256)
                return "a JPEG Huffman table declares more than 256 codes";
            if (kind <= 1 && index <= 3)
                defined[kind][index] = true;
            table += 17 + codes;
            left -= static_cast<long>(17 + codes);
        }
        pos = table;
    }
    return nullptr;
}

// Portraits come as PNG or JPEG (BMP and GIF are accepted too). The decoder's readers of other
// formats are not given downloaded bytes: its PNM reader, for one, overflows on a long number in
// the header and reads past its pixels on 16-bit samples.
bool KnownFormat(std::span<const uint8_t> b) {
    const auto starts = [&](std::initializer_list<uint8_t> magic) {
        return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
    };
    return starts({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}) || starts({0xFF, 0xD8, 0xFF}) ||
           starts({'G', 'I', 'F', '8', '7', 'a'}) || starts({'G', 'I', 'F', '8', '9', 'a'}) ||
           starts({'B', 'M'});
}

// Faults of a PNG's chunk layout that the decoder mishandles; null when there is none. It sizes
// its buffer for the compressed data from each chunk's stated length before reading it, so a few
// bytes claiming a gigabyte-long chunk get a gigabyte; and it copies a first data chunk that is
// empty into a buffer it has not yet made (a null pointer).
const char* PngChunkFault(std::span<const uint8_t> b) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 8 || !std::equal(kSignature, kSignature + 8, b.begin()))
        return nullptr;
    const auto typeIs = [&](size_t pos, const char* type) {
        return std::equal(b.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                          b.begin() + static_cast<std::ptrdiff_t>(pos + 8), type);
    };
    bool seenData = false;
    size_t pos = 8;
    while (pos + 8 <= b.size()) {
        const size_t length = (size_t{b[pos]} << 24) | (size_t{b[pos + 1]} << 16) |
                              (size_t{b[pos + 2]} << 8) | b[pos + 3];
        // Length, type, data and check sum.
        if (length > b.size() - pos - 8 || b.size() - pos - 8 - length < 4)
            return "a PNG chunk runs past the end of the file";
        if (typeIs(pos, "IEND"))
            return nullptr;
        if (typeIs(pos, "IDAT")) {
            if (!seenData && length == 0)
                return "the first PNG data chunk is empty";
            seenData = true;
        }
        pos += 12 + length;
    }
    return nullptr;
}

bool Sized(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "too large to decode";
        return false;
    }
    return true;
}

}  // namespace

const char* PictureFault(std::span<const uint8_t> bytes) {
    if (!KnownFormat(bytes))
        return "unknown image type";
    if (const char* fault = JpegTableFault(bytes))
        return fault;
    return PngChunkFault(bytes);
}

bool ReadPictureInfo(std::span<const uint8_t> bytes, int& width, int& height, int& channels,
                     std::string& error) {
    if (!Sized(bytes, error))
        return false;
    if (const char* fault = PictureFault(bytes)) {
        error = fault;
        return false;
    }
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                               &channels)) {
        error = stbi_failure_reason();
        return false;
    }
    return true;
}

bool DecodePictureRgba(std::span<const uint8_t> bytes, int& width, int& height,
                       std::vector<uint8_t>& rgba, std::string& error) {
    if (!Sized(bytes, error))
        return false;
    if (const char* fault = PictureFault(bytes)) {
        error = fault;
        return false;
    }
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                            &height, &channels, 4);
    if (!pixels) {
        error = stbi_failure_reason();
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    stbi_image_free(pixels);
    return true;
}

}  // namespace engine
