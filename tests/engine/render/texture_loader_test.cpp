/*
 * Writes pictures, reads them back and feeds the loader broken ones, to pin down what the game
 * gets in each case. Good data comes back as a texture of the right size and pixels. Anything that
 * can't be loaded gives the shared Texture::Missing() and one warning, never a null pointer, so
 * the tests compare the pointer and count the log. Files go to temporary paths and are removed at
 * the end of the test that wrote them.
 */
#include "engine/render/texture_loader.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/png_writer.h"
#include "fuzz_finding.h"
#include "temp_path.h"

namespace engine {
namespace {

// Red follows x and green follows y, so a mirrored, flipped or transposed picture differs from the
// source. Alpha alternates between 1 and 0.5 to show that it is kept and not multiplied into the
// colour.
std::shared_ptr<Texture> Gradient(int w, int h) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, Color(x / float(w), y / float(h), 0.5f, (x + y) % 2 ? 1.0f : 0.5f));
    return t;
}

// PNG is lossless, so the pixels must match exactly. The sides differ, 13 by 7, so swapped width
// and height can't pass.
TEST(TextureLoader, PngRoundTripKeepsEveryPixelAndRowOrder) {
    const auto image = Gradient(13, 7);
    const std::string path = testing_support::TempPath("roundtrip.png");
    // The message after << is evaluated only on failure, where it tries the write again to get the
    // reason.
    ASSERT_TRUE(WritePng(path, *image)) << WritePng(path, *image).message;
    const auto loaded = TextureLoader::Load(path);
    ASSERT_EQ(loaded->width(), 13);
    ASSERT_EQ(loaded->height(), 7);
    EXPECT_EQ(loaded->pixels(), image->pixels());
    // No partial file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    std::remove(path.c_str());
}

TEST(TextureLoader, DecodesJpeg) {
    const auto image = Texture::Checker(32, 2, Color::red(), Color::blue());
    const std::string path = testing_support::TempPath("checker.jpg");
    ASSERT_NE(stbi_write_jpg(path.c_str(), 32, 32, 4, image->pixels().data(), 95), 0);
    const auto loaded = TextureLoader::Load(path);
    ASSERT_EQ(loaded->width(), 32);
    // JPEG is lossy, so the samples lie well inside a red and a blue square, away from the edge
    // where colours bleed, and are held to loose limits instead of exact values.
    const Color topLeft = loaded->GetPixel(4, 4), topRight = loaded->GetPixel(28, 4);
    EXPECT_GT(topLeft.r, 0.8f);
    EXPECT_LT(topLeft.b, 0.2f);
    EXPECT_GT(topRight.b, 0.8f);
    std::remove(path.c_str());
}

// Callback for stb_image_write, which may hand over the output in several pieces; each is appended
// to the vector passed as context.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

TEST(TextureLoader, APictureClaimingAHugeSizeIsRefusedFromItsHeader) {
    const auto image = Gradient(8, 8);
    std::vector<uint8_t> png;
    ASSERT_NE(stbi_write_png_to_func(AppendBytes, &png, 8, 8, 4, image->pixels().data(), 32), 0);
    // Returns a copy of the good PNG with only the size changed. The header's fields follow 8
    // bytes of signature, 4 of length and 4 of chunk type, hence offset 16, and are big-endian:
    // 30000 is written as 00 00 75 30.
    const auto claiming = [&](uint32_t w, uint32_t h) {
        std::vector<uint8_t> b = png;
        for (int i = 0; i < 4; ++i) {
            b[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));  // IHDR width
            b[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));  // IHDR height
        }
        return b;
    };
    // The cases sit on both sides of two limits, the longest side and the total of pixels. 8193x1
    // has few pixels but too long a side; 4097x4096 has short sides but 16781312 pixels. 4096x4096
    // and 8192x2048 both have exactly 16777216 and pass the size check.
    const struct {
        uint32_t w, h;
        const char* logged;
    } cases[] = {
        {30000, 30000, "is 30000x30000 pixels, more than a texture may be"},
        {8193, 1, "is 8193x1 pixels"},
        {4097, 4096, "is 4097x4096 pixels"},
        // Within the limits the decoder runs, and finds the pixels missing.
        {4096, 4096, "could not be decoded"},
        {8192, 2048, "could not be decoded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        // A fresh capture for each case, so that the count of one warning is for this picture
        // alone.
        LogCapture log;
        EXPECT_EQ(TextureLoader::LoadFromMemory(claiming(c.w, c.h), "big.png"), Texture::Missing());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Contains(c.logged)) << c.w << "x" << c.h;
    }
    // The unchanged bytes still load, so the refusals above come from the claimed size and not
    // from the way the PNG was made.
    EXPECT_EQ(TextureLoader::LoadFromMemory(png, "small.png")->width(), 8);

    // A JPEG's size is in its frame header.
    std::vector<uint8_t> jpeg;
    ASSERT_NE(stbi_write_jpg_to_func(AppendBytes, &jpeg, 8, 8, 4, image->pixels().data(), 90), 0);
    // Starts after the two bytes of the start marker and looks for FF C0, the baseline frame
    // header. After the marker come two bytes of length and one of precision, then height at +5
    // and width at +7; +8 is the last byte touched, which is why the search stops short of the
    // end.
    size_t frame = 2;
    while (frame + 8 < jpeg.size() && !(jpeg[frame] == 0xFF && jpeg[frame + 1] == 0xC0))
        ++frame;
    ASSERT_LT(frame + 8, jpeg.size());
    for (size_t at : {frame + 5, frame + 7}) {  // height, then width: 30000 each
        // Big-endian again: 0x75, then 0x30.
        jpeg[at] = 30000 >> 8;
        jpeg[at + 1] = 30000 & 0xFF;
    }
    LogCapture log;
    EXPECT_EQ(TextureLoader::LoadFromMemory(jpeg, "big.jpg"), Texture::Missing());
    EXPECT_TRUE(log.Contains("is 30000x30000 pixels")) << log.lines().size();
}

TEST(TextureLoader, MissingOrCorruptFilesLogOnceAndGiveTheCheckerStandIn) {
    LogCapture log;
    EXPECT_EQ(TextureLoader::Load("/nonexistent/skin.png"), Texture::Missing());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("/nonexistent/skin.png"));

    const std::string path = testing_support::TempPath("corrupt.png");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Load opens the file. The signature is a real PNG's; what follows is not.
    std::ofstream(path, std::ios::binary) << "\x89PNG\r\n\x1a\nthis is not the rest of a png";
    log.Clear();
    EXPECT_EQ(TextureLoader::Load(path), Texture::Missing());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    std::remove(path.c_str());

    log.Clear();
    EXPECT_EQ(TextureLoader::LoadFromMemory({}, "empty"), Texture::Missing());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);

    // Past findings of the portrait fuzzer reach the same decoder through a texture too: a PNM
    // (whose reader overflows) is refused, and so is a JPEG scan that ends mid-code.
    for (const char* finding :
         {"pnm-header-number-overflow", "jpeg-bits-past-the-end-of-the-scan"}) {
        SCOPED_TRACE(finding);
        const std::string bytes = testing_support::FuzzFinding("portrait", finding);
        log.Clear();
        EXPECT_EQ(TextureLoader::LoadFromMemory(
                      {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, finding),
                  Texture::Missing());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    }
    // The stand-in is visible: magenta and black squares.
    const auto missing = Texture::Missing();
    EXPECT_EQ(missing->GetPixel(0, 0), Color(1, 0, 1, 1));
    // An eighth of the width along the top row already lies in the next square.
    EXPECT_EQ(missing->GetPixel(missing->width() / 8, 0), Color::black());
}

TEST(PngWriter, RefusesBadInputAndUnwritablePlaces) {
    // A full 4x4 picture of four bytes a pixel, 64 in all; the first call offers only 10 of them.
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    EXPECT_FALSE(
        WritePng(testing_support::TempPath("x.png"), 4, 4, std::span<const uint8_t>(px).first(10)));
    EXPECT_FALSE(WritePng(testing_support::TempPath("x.png"), 0, 4, px));
    // The size and pixels are good here, so only the place can fail, and the message must name the
    // path for whoever reads the log.
    const RenderResult r = WritePng("/nonexistent-dir/shot.png", 4, 4, px);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find("/nonexistent-dir/shot.png"), std::string::npos);
}

}  // namespace
}  // namespace engine
