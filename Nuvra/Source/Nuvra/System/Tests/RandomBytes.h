#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace nuvra::system::test {

// count bytes drawn from the generator.
inline std::string randomBytes(std::mt19937& random, std::size_t count) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    for (char& element : bytes) {
        element = static_cast<char>(byte(random));
    }
    return bytes;
}

// count bytes from a generator seeded with count: the same bytes for the same size.
inline std::string randomBytes(std::size_t count) {
    std::mt19937 random(static_cast<unsigned int>(count));
    return randomBytes(random, count);
}

}  // namespace nuvra::system::test
