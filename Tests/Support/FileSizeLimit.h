#pragma once

#include <sys/resource.h>

#include <csignal>

namespace veltrane::test {

// A disk that takes no more: while the object lives, a write that would make
// any file of this process longer than the limit fails ("File too large")
// instead of ending the process. Only for tests that write nothing else.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    struct sigaction savedSignal {};
};

}  // namespace veltrane::test
