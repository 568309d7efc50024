#pragma once

#include <iostream>
#include <streambuf>

namespace veltrane::fuzz {

// Sends the program's own log echo nowhere: printing every warning of every
// input would slow the fuzzer down. Sanitizer and fuzzer reports write to the
// descriptors directly and still show.
inline void quietOutput() {
    static struct NullBuffer : std::streambuf {
        int overflow(int character) override { return character; }
    } nullBuffer;
    std::cout.rdbuf(&nullBuffer);
    std::cerr.rdbuf(&nullBuffer);
}

}  // namespace veltrane::fuzz
