#pragma once

#include <string>

namespace veltrane::test {

// One of a fixed number of slots across the test processes that ctest runs in
// parallel, for a resource of which the machine has only a few (the process
// registry's six client slots). Waits until a slot is free and holds it from
// construction to destruction; the kernel frees it when the holder dies.
class TestSlotLock {
public:
    TestSlotLock(const std::string& name, unsigned int slots);
    ~TestSlotLock();
    TestSlotLock(const TestSlotLock&) = delete;
    TestSlotLock& operator=(const TestSlotLock&) = delete;

private:
    int descriptor = -1;
};

}  // namespace veltrane::test
