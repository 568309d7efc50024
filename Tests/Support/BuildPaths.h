#pragma once

#include <string>

namespace veltrane::test {

// Where the tests find the repository and the programs the build made.
inline std::string sourcePath(const std::string& relative) {
    return std::string(VELTRANE_TEST_SOURCE_DIR) + "/" + relative;
}

inline std::string programPath(const std::string& name) {
    return std::string(VELTRANE_TEST_PROGRAM_DIR) + "/" + name;
}

}  // namespace veltrane::test
