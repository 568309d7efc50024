#pragma once

#include <string>

namespace nuvra::system {

// Standard Base64 with "=" padding, on one line without line breaks.
class Base64 {
public:
    static std::string encode(const std::string& bytes);
    // The bytes of padded Base64 on one line. Other text decodes to fewer
    // bytes, possibly none, without an error.
    static std::string decode(const std::string& text);
};

}  // namespace nuvra::system
