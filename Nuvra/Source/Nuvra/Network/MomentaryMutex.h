#pragma once

#include <mutex>

namespace nuvra::network {

// A mutex for sections of a few hundred instructions, shared by threads that
// both run all the time, such as the network thread adding received frames
// while the game takes them. A thread that finds it held tries again for a
// few microseconds before it sleeps: on a busy machine a sleeping thread
// waits for a processor to be woken on, far longer than the holder needs.
class MomentaryMutex {
public:
    void lock();
    bool try_lock() { return mutex.try_lock(); }
    void unlock() { mutex.unlock(); }

private:
    static constexpr int ATTEMPTS_BEFORE_SLEEPING = 256;

    std::mutex mutex;
};

}  // namespace nuvra::network
