#pragma once

#include <atomic>

namespace nuvra::network {

// A lock for sections of a few hundred instructions, shared by threads that
// both run all the time, such as the network thread adding received frames
// while the game takes them one by one. Taking it free is one atomic
// exchange and letting go a plain store, far cheaper than a system mutex,
// whose every release is an atomic operation and a call of its own. A thread
// that finds it held tries again for a few microseconds, then gives its
// processor away between attempts: on a busy machine the holder may have
// lost its own, and a sleeping thread waits longer to be woken than the
// holder needs.
class MomentaryMutex {
public:
    void lock() {
        if (!held.exchange(true, std::memory_order_acquire)) {
            return;
        }
        lockAfterWaiting();
    }
    bool try_lock() {
        return !held.load(std::memory_order_relaxed) && !held.exchange(true, std::memory_order_acquire);
    }
    void unlock() { held.store(false, std::memory_order_release); }

private:
    static constexpr int ATTEMPTS_BEFORE_YIELDING = 256;

    void lockAfterWaiting();

    std::atomic<bool> held{false};
};

}  // namespace nuvra::network
