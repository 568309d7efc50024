#include "Support/TestLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <stdexcept>

namespace veltrane::test {

TestLock::TestLock(const std::string& name, Mode mode) {
    std::string path = "/tmp/veltrane-test-lock-" + name;
    descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0 || flock(descriptor, mode == Mode::SHARED ? LOCK_SH : LOCK_EX) != 0) {
        throw std::runtime_error("Could not take the test lock \"" + name + "\".");
    }
}

TestLock::~TestLock() {
    if (descriptor >= 0) {
        flock(descriptor, LOCK_UN);
        close(descriptor);
    }
}

}  // namespace veltrane::test
