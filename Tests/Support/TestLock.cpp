#include "Support/TestLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <stdexcept>

namespace veltrane::test {

namespace {

int openLockFile(const std::string& name) {
    const std::string path = "/tmp/veltrane-test-lock-" + name;
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        throw std::runtime_error("Could not open the test lock \"" + name + "\".");
    }
    return descriptor;
}

void lockFile(int descriptor, int operation, const std::string& name) {
    if (flock(descriptor, operation) != 0) {
        close(descriptor);
        throw std::runtime_error("Could not take the test lock \"" + name + "\".");
    }
}

// How many shared holds of each lock this process has. A process that holds
// one already takes another without passing the turnstile: an exclusive holder
// waiting there waits for the first, which would never be given up.
std::mutex sharedHoldsMutex;
std::map<std::string, unsigned int> sharedHolds;

}  // namespace

TestLock::TestLock(const std::string& name, Mode mode) : name(name), mode(mode) {
    std::unique_lock<std::mutex> holds(sharedHoldsMutex, std::defer_lock);
    if (mode == Mode::SHARED) {
        holds.lock();
    }
    if (mode == Mode::SHARED && sharedHolds[name] > 0) {
        descriptor = openLockFile(name);
        lockFile(descriptor, LOCK_SH, name);
    } else {
        // Everyone passes the turnstile one at a time; an exclusive holder
        // keeps it while it waits for the shared holders before it to leave.
        const int turnstile = openLockFile(name + "-turnstile");
        lockFile(turnstile, LOCK_EX, name + "-turnstile");
        try {
            descriptor = openLockFile(name);
            lockFile(descriptor, mode == Mode::SHARED ? LOCK_SH : LOCK_EX, name);
        } catch (...) {
            close(turnstile);
            throw;
        }
        close(turnstile);
    }
    if (mode == Mode::SHARED) {
        ++sharedHolds[name];
    }
}

TestLock::~TestLock() {
    if (mode == Mode::SHARED) {
        const std::lock_guard<std::mutex> holds(sharedHoldsMutex);
        --sharedHolds[name];
    }
    flock(descriptor, LOCK_UN);
    close(descriptor);
}

}  // namespace veltrane::test
