#include "Nuvra/Network/MomentaryMutex.h"

namespace nuvra::network {

void MomentaryMutex::lock() {
    for (int attempt = 0; attempt < ATTEMPTS_BEFORE_SLEEPING; ++attempt) {
        if (mutex.try_lock()) {
            return;
        }
#if defined(__x86_64__) || defined(__i386__)
        // Lets the holder's hyperthread run and keeps the loop from flooding the bus.
        __builtin_ia32_pause();
#endif
    }
    mutex.lock();
}

}  // namespace nuvra::network
