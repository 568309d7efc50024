#include "Nuvra/Network/MomentaryMutex.h"

#include <thread>

namespace nuvra::network {

void MomentaryMutex::lockAfterWaiting() {
    for (int attempt = 0;; ++attempt) {
        if (try_lock()) {
            return;
        }
        if (attempt >= ATTEMPTS_BEFORE_YIELDING) {
            std::this_thread::yield();
        } else {
#if defined(__x86_64__) || defined(__i386__)
            // Lets the holder's hyperthread run and keeps the loop from flooding the bus.
            __builtin_ia32_pause();
#endif
        }
    }
}

}  // namespace nuvra::network
