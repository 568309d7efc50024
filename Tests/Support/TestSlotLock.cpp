/*
 * Takes the first free one of several numbered lock files, trying them in turn and starting over
 * after a short sleep while all are held. The open descriptor is the hold on the slot, so it stays
 * open until the destructor.
 */
#include "Support/TestSlotLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace veltrane::test {

TestSlotLock::TestSlotLock(const std::string& name, unsigned int slots) {
    for (;;) {
        for (unsigned int slot = 0; slot < slots; ++slot) {
            const std::string path = "/tmp/veltrane-test-lock-" + name + "-" + std::to_string(slot);
            descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (descriptor < 0) {
                throw std::runtime_error("Could not open the test lock \"" + path + "\".");
            }
            // Does not block, since a slot further on may be free.
            if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
                return;
            }
            close(descriptor);
            descriptor = -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

TestSlotLock::~TestSlotLock() {
    if (descriptor >= 0) {
        flock(descriptor, LOCK_UN);
        close(descriptor);
    }
}

}  // namespace veltrane::test
