#pragma once

#include <string>

namespace veltrane::test {

// A lock across the test processes that ctest runs in parallel, for tests that
// need one fixed resource (the master-server port 5120, port 80, a fixed
// shared-memory name). Held from construction to destruction; the kernel frees
// it when the holder dies.
class TestLock {
public:
    // Shared holders run beside each other; an exclusive holder runs alone.
    // A waiting exclusive holder goes before shared holders that come after
    // it, so that a steady stream of them cannot keep it waiting for good.
    enum class Mode { EXCLUSIVE, SHARED };

    explicit TestLock(const std::string& name, Mode mode = Mode::EXCLUSIVE);
    ~TestLock();
    TestLock(const TestLock&) = delete;
    TestLock& operator=(const TestLock&) = delete;

private:
    std::string name;
    Mode mode;
    int descriptor = -1;
};

}  // namespace veltrane::test
