#include "engine/net/image_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/net/test_png.h"
#include "fuzz_finding.h"

namespace engine {
namespace {

using testing_support::EncodePng;

std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(DecodeImage, GivesRgbaRowsFromTheTopWhateverTheChannelCount) {
    for (int channels : {1, 2, 3, 4}) {
        SCOPED_TRACE(channels);
        const DecodedImage image = DecodeImage(Bytes(EncodePng(6, 4, channels)), {}, "face");
        ASSERT_TRUE(image.ok()) << image.error;
        ASSERT_EQ(image.texture->width(), 6);
        ASSERT_EQ(image.texture->height(), 4);
        EXPECT_EQ(image.texture->name(), "face");
        const std::vector<uint8_t> source = testing_support::TestPixels(6, 4, channels);
        // Pixel (5, 3), the last one: grey pictures spread the grey over r, g and b.
        const uint8_t* src = &source[(3 * 6 + 5) * channels];
        const uint8_t* p = &image.texture->pixels()[(3 * 6 + 5) * 4];
        const bool grey = channels <= 2;
        EXPECT_EQ(p[0], src[0]);
        EXPECT_EQ(p[1], grey ? src[0] : src[1]);
        EXPECT_EQ(p[2], grey ? src[0] : src[2]);
        EXPECT_EQ(p[3], channels == 2 ? src[1] : channels == 4 ? src[3] : 255);
    }
}

TEST(DecodeImage, RefusesWhatIsNotAPictureOrIsTooBig) {
    const std::string png = EncodePng(40, 20, 3);
    // A header that claims 5000 x 5000 pixels: refused before anything is allocated.
    std::string huge = png;
    const uint32_t side = 5000;  // past the decoder's own limit too at 30000
    const unsigned char be[4] = {
        static_cast<unsigned char>(side >> 24), static_cast<unsigned char>(side >> 16),
        static_cast<unsigned char>(side >> 8), static_cast<unsigned char>(side)};
    std::memcpy(&huge[16], be, 4);  // IHDR width
    std::memcpy(&huge[20], be, 4);  // IHDR height
    struct Case {
        const char* name;
        std::string bytes;
        ImageLimits limits;
        const char* errorHas;
    };
    const Case cases[] = {
        {"empty", "", {}, "empty"},
        {"text", "<html><body>Not found</body></html>", {}, "not an image"},
        {"truncated", png.substr(0, png.size() / 2), {}, "not an image"},
        {"wider than allowed", png, {39, 100}, "40x20 pixels is larger than the 39x100"},
        {"taller than allowed", png, {100, 19}, "larger than"},
        {"a lying header", huge, {}, "5000x5000 pixels is larger than"},
        // Would overrun the decoder's code arrays (found by the portrait fuzzer).
        {"a JPEG Huffman table of too many codes",
         testing_support::FuzzFinding("portrait", "jpeg-huffman-table-overflow"),
         {},
         "more than 256 codes"},
        // The same before the frame header, where the size check reads it.
        {"a JPEG Huffman table of too many codes before the frame",
         testing_support::FuzzFinding("portrait", "jpeg-huffman-table-before-frame"),
         {},
         "more than 256 codes"},
        // Would be decoded with a table it never defines, indexing outside its arrays.
        {"a JPEG scan with no Huffman table",
         testing_support::FuzzFinding("portrait", "jpeg-scan-with-undefined-table"),
         {},
         "Huffman table the file does not define"},
        // Formats the portraits never come in are not handed to the decoder (both found by the
        // fuzzer: a PNM of 16-bit samples is read past its pixels, a long number in a PNM
        // header overflows).
        {"a 16-bit PNM",
         testing_support::FuzzFinding("portrait", "pnm-16-bit-overread"),
         {},
         "unknown image type"},
        {"a PNM with a long number",
         testing_support::FuzzFinding("portrait", "pnm-header-number-overflow"),
         {},
         "unknown image type"},
        {"a TGA",
         std::string("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x18\0", 18) + "abc",
         {},
         "unknown image type"},
        // Forty-three bytes whose data chunk claims a gigabyte, which the decoder would allocate.
        {"a PNG chunk longer than the file",
         testing_support::FuzzFinding("portrait", "png-chunk-claims-a-gigabyte"),
         {},
         "PNG chunk runs past the end"},
        // An empty first data chunk is copied into a buffer the decoder has not made yet.
        {"a PNG whose first data chunk is empty",
         testing_support::FuzzFinding("portrait", "png-empty-first-data-chunk"),
         {},
         "first PNG data chunk is empty"},
        // Corrupt entropy-coded data: the decoder read more bits than the scan held, shifting
        // past its 32-bit word.
        {"a JPEG scan that ends mid-code",
         testing_support::FuzzFinding("portrait", "jpeg-bits-past-the-end-of-the-scan"),
         {},
         "bad huffman code"},
        // Eight kilobytes whose data inflates to eight megabytes for a picture of one pixel.
        {"a PNG whose data inflates far past its pixels",
         testing_support::FuzzFinding("portrait", "png-data-inflating-to-8-megabytes"),
         {},
         "outofmem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedImage image = DecodeImage(Bytes(c.bytes), c.limits);
        EXPECT_FALSE(image.ok());
        EXPECT_EQ(image.texture, nullptr);
        EXPECT_NE(image.error.find(c.errorHas), std::string::npos) << image.error;
    }
}

TEST(DecodeImage, DecodesJpegsWhoseTablesAreSound) {
    // Baseline JPEGs as an encoder writes them: the Huffman table check lets them through.
    for (int channels : {1, 3}) {
        SCOPED_TRACE(channels);
        const std::vector<uint8_t> pixels = testing_support::TestPixels(16, 8, channels);
        std::string jpeg;
        stbi_write_jpg_to_func(
            [](void* context, void* data, int size) {
                static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                           static_cast<size_t>(size));
            },
            &jpeg, 16, 8, channels, pixels.data(), 90);
        const DecodedImage image = DecodeImage(Bytes(jpeg), {});
        ASSERT_TRUE(image.ok()) << image.error;
        EXPECT_EQ(image.texture->width(), 16);
        EXPECT_EQ(image.texture->height(), 8);
    }
}

TEST(DecodeImage, SurvivesEveryPrefixAndScrambledBytesOfAPicture) {
    const std::string png = EncodePng(9, 7, 4);
    for (size_t n = 0; n < png.size(); ++n) {
        const DecodedImage image = DecodeImage(Bytes(png.substr(0, n)), {});
        EXPECT_FALSE(image.ok() && image.texture->width() != 9) << n;
    }
    uint32_t state = 12345;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = png;
        for (int k = 0; k < 4; ++k) {
            state = state * 1664525u + 1013904223u;
            bytes[8 + (state >> 8) % (bytes.size() - 8)] = static_cast<char>(state >> 24);
        }
        const DecodedImage image = DecodeImage(Bytes(bytes), {64, 64});
        if (image.ok()) {
            EXPECT_LE(image.texture->width(), 64);
            EXPECT_LE(image.texture->height(), 64);
        } else {
            EXPECT_FALSE(image.error.empty());
        }
    }
}

}  // namespace
}  // namespace engine
