/*
 * Checks the default window options and which texts ParseWindowSize accepts, without opening a
 * window.
 */
#include "engine/platform/window_options.h"

#include <gtest/gtest.h>

namespace engine::platform {
namespace {

TEST(WindowOptions, DefaultsArePhoneShapedAndResizable) {
    const WindowOptions o;
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_TRUE(o.resizable);
    EXPECT_TRUE(o.highDpi);
    EXPECT_FALSE(o.fullscreen);
    EXPECT_FALSE(o.gles);
}

TEST(WindowOptions, ParsesWidthByHeight) {
    struct Case {
        const char* text;
        int w, h;  // 0: refused
    };
    // Small x and capital X both separate; 64 by 64 passes while 10 by 10 and a width of 99999 are
    // refused, and a sign, a space or a third number spoils the text.
    const Case cases[] = {{"540x960", 540, 960}, {"1920X1080", 1920, 1080},
                          {"64x64", 64, 64},     {"540", 0, 0},
                          {"x960", 0, 0},        {"540x", 0, 0},
                          {"540x960x2", 0, 0},   {"-540x960", 0, 0},
                          {"10x10", 0, 0},       {"99999x960", 0, 0},
                          {" 540x960", 0, 0},    {"540 x 960", 0, 0}};
    for (const Case& c : cases) {
        const auto size = ParseWindowSize(c.text);
        // A zero width marks a refusal, so h is not read for those rows.
        if (c.w == 0) {
            EXPECT_FALSE(size) << c.text;
        } else {
            ASSERT_TRUE(size) << c.text;
            EXPECT_EQ(size->width, c.w);
            EXPECT_EQ(size->height, c.h);
        }
    }
}

}  // namespace
}  // namespace engine::platform
