#pragma once

#include <cstdio>
#include <string>

namespace veltrane::shared::core::test {

// Bytes as upper-case hexadecimal pairs separated by blanks: "07 00 1E".
inline std::string toByteText(const std::string& bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += (text.empty() ? "" : " ") + std::string(pair);
    }
    return text;
}

// Bytes as one run of lower-case hexadecimal digits, the usual form of a digest.
inline std::string toHexText(const std::string& bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

}  // namespace veltrane::shared::core::test
