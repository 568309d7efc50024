/*
 * Waits for the lock word by atomic compare-and-swap, with a millisecond of sleep between tries,
 * and takes it over from a holder that no longer runs.
 */
#include "Veltrane/Server/Core/ServerInstancesLock.h"

#include <chrono>
#include <thread>

#include "Nuvra/System/Process.h"

namespace veltrane::server::core {

namespace {

bool exchange(std::uint32_t& word, std::uint32_t expected, std::uint32_t desired) {
    return __atomic_compare_exchange_n(&word, &expected, desired, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

}  // namespace

ServerInstancesLock::ServerInstancesLock(std::uint32_t& word)
    : word(word), owner(static_cast<std::uint32_t>(nuvra::system::Process::getCurrentPid())) {
    while (!exchange(word, 0, owner)) {
        std::uint32_t holder = __atomic_load_n(&word, __ATOMIC_ACQUIRE);
        // The swap expects the dead holder's identifier, so of several waiters only one succeeds.
        if (holder != 0 && !nuvra::system::Process::isRunning(static_cast<pid_t>(holder)) &&
            exchange(word, holder, owner)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Clears the word only while it still carries this process's identifier.
ServerInstancesLock::~ServerInstancesLock() { exchange(word, owner, 0); }

}  // namespace veltrane::server::core
