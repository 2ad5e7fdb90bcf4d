#include "app/window_icon.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace app {
namespace {

TEST(WindowIcon, ARoundOpaqueArenaWithSmoothEdgesOnAClearSquare) {
    const int n = 64;
    const std::vector<uint8_t> icon = DrawWindowIcon(n);
    ASSERT_EQ(icon.size(), static_cast<size_t>(n * n * 4));
    auto alpha = [&](int x, int y) { return icon[static_cast<size_t>((y * n + x) * 4 + 3)]; };
    // Clear corners, an opaque middle, and in-between alphas on the rim's outer edge.
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(n - 1, n - 1), 0);
    EXPECT_EQ(alpha(n / 2, n / 2), 255);
    int partial = 0;
    for (int x = 0; x < n; ++x)
        partial += alpha(x, n / 2) > 0 && alpha(x, n / 2) < 255;
    EXPECT_GE(partial, 2);
    // More than a flat disc: floor, rim, hair and head colours.
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (alpha(x, y) == 255) {
                const uint8_t* p = &icon[static_cast<size_t>((y * n + x) * 4)];
                colours.insert({p[0] / 32, p[1] / 32, p[2] / 32});
            }
    EXPECT_GE(colours.size(), 4u);
    EXPECT_TRUE(DrawWindowIcon(4).empty());
    EXPECT_TRUE(DrawWindowIcon(5000).empty());
}

}  // namespace
}  // namespace app
