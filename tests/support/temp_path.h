// A path in the test temporary folder that no other test process is using: test binaries run
// side by side (CTest's process per test, whole binaries, other checkouts on the same machine).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace testing_support {

inline std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
}

}  // namespace testing_support
