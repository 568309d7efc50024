#pragma once

#include <cstddef>

namespace nuvra::network::test {

// The number of threads this process runs now.
std::size_t countThreads();

}  // namespace nuvra::network::test
