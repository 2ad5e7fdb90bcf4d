/*
 * Pins how path parts are joined and how a path is cut back to its folder, by comparing results
 * with literal strings. The variadic call and the runtime-list overloads have to agree on the same
 * joining rules.
 */
#include "utils/path_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/argument_error.h"

namespace utils {
namespace {

TEST(PathToolsCombine, JoinsWithOneSlashAndRestartsAtARootedPart) {
    EXPECT_EQ(PathTools::Combine(), "");
    EXPECT_EQ(PathTools::Combine("a"), "a");
    EXPECT_EQ(PathTools::Combine("/x/"), "/x/");
    EXPECT_EQ(PathTools::Combine("a", "b"), "a/b");
    EXPECT_EQ(PathTools::Combine("a/", "b"), "a/b");
    // A part that starts with a slash discards what was gathered before it, so "a" is lost;
    // joining then goes on from there, as "a", "/b", "c" giving "/b/c" shows.
    EXPECT_EQ(PathTools::Combine("a", "/b"), "/b");
    EXPECT_EQ(PathTools::Combine("a", ""), "a");
    EXPECT_EQ(PathTools::Combine("", "b"), "b");
    EXPECT_EQ(PathTools::Combine("a", "b", "c"), "a/b/c");
    EXPECT_EQ(PathTools::Combine("a", "/b", "c"), "/b/c");
    EXPECT_EQ(PathTools::Combine("a", "", "c", ""), "a/c");
    EXPECT_EQ(PathTools::Combine("", "", ""), "");
    EXPECT_EQ(PathTools::Combine(std::string("dir/"), std::string_view("sub"), "f.png"),
              "dir/sub/f.png");
}

TEST(PathToolsCombine, RuntimeListsAndBadPaths) {
    EXPECT_EQ(PathTools::Combine(std::vector<std::string>{"a", "b", "c"}), "a/b/c");
    EXPECT_EQ(PathTools::Combine(std::vector<std::string>{}), "");
    const std::vector<std::string_view> views = {"x", "y"};
    EXPECT_EQ(PathTools::Combine(std::span<const std::string_view>(views)), "x/y");
    // The explicit length 3 keeps the embedded null. Built from the literal alone, the string
    // would end after "a" and hold no bad character to reject.
    const std::string nul("a\0b", 3);
    EXPECT_THROW(PathTools::Combine("dir", nul), ArgumentError);
    EXPECT_THROW(PathTools::Combine(std::string_view(nul)), ArgumentError);
}

TEST(PathToolsExtractFolder, KeepsEverythingUpToTheLastSlash) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"a/b/c.png", "a/b/"}, {"/x", "/"}, {"a/b/", "a/b/"}, {"c.png", "c.png"}, {"", ""},
        {"//", "//"},          {"/", "/"},  {"a//b", "a//"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathTools::ExtractFolder(c.path), c.folder) << c.path;
}

}  // namespace
}  // namespace utils
