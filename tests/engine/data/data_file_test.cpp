/*
 * Runs ReadDataFile over a table of paths, most of them made in a temporary folder, and compares
 * the returned message and the length of the text. An empty message stands for success, and a
 * refusal must also leave the text empty.
 */
#include "engine/data/data_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {
namespace fs = std::filesystem;

TEST(DataFile, OnlyARegularFileOfASaneSizeIsRead) {
    std::string pattern = (fs::temp_directory_path() / "ta-data-XXXXXX").string();
    // mkdtemp fills in the X's within the string itself, so afterwards the pattern is the folder's
    // path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "tuning.json") << R"({"Map": {}})";
    // A file exactly at the limit must be read, and one byte more must be refused.
    std::ofstream(dir / "limit.json") << std::string(kMaxDataFileBytes, ' ');
    std::ofstream(dir / "huge.json") << std::string(kMaxDataFileBytes + 1, ' ');
    fs::create_directory(dir / "folder.json");
    ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    fs::create_symlink(dir / "tuning.json", dir / "link.json");

    const struct {
        std::string path;
        const char* error;  // after "<path>: "; nullptr: read
        size_t size;
    } cases[] = {
        {(dir / "tuning.json").string(), nullptr, 11},
        {(dir / "link.json").string(), nullptr, 11},
        {(dir / "limit.json").string(), nullptr, kMaxDataFileBytes},
        {(dir / "huge.json").string(),
         "is 1048577 bytes, more than the 1048576 a data file may hold", 0},
        {(dir / "folder.json").string(), "is not a regular file", 0},
        {(dir / "pipe.json").string(), "is not a regular file", 0},  // and does not hang
        {"/dev/zero", "is not a regular file", 0},
        {(dir / "absent.json").string(), "cannot be read (No such file or directory)", 0},
    };
    for (const auto& c : cases) {
        // Starts with old content, so that a refusal that leaves the text as it was fails the size
        // check of 0.
        std::string text = "stale";
        const std::string error = ReadDataFile(c.path, text);
        EXPECT_EQ(error, c.error ? c.path + ": " + c.error : "") << c.path;
        EXPECT_EQ(text.size(), c.size) << c.path;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
