#pragma once

#include <string>

namespace nuvra::core::test {

// "FE 00 3F" as the three bytes it names, so byte layouts read like a dump.
inline std::string hexBytes(const std::string& text) {
    std::string bytes;
    for (std::size_t index = 0; index + 1 < text.size(); index += 3) {
        bytes.push_back(static_cast<char>(std::stoi(text.substr(index, 2), nullptr, 16)));
    }
    return bytes;
}

}  // namespace nuvra::core::test
