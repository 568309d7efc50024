/*
 * Counts the process's threads by listing /proc/self/task, where Linux keeps one directory for
 * each thread.
 */
#include "ThreadCount.h"

#include <filesystem>

namespace nuvra::network::test {

std::size_t countThreads() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

}  // namespace nuvra::network::test
