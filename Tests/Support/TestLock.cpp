#include "Support/TestLock.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace veltrane::test {

TestLock::TestLock(const std::string& name) {
    std::string path = "/tmp/veltrane-test-lock-" + name;
    descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0 || flock(descriptor, LOCK_EX) != 0) {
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
