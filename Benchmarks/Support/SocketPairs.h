#pragma once

#include <unistd.h>

#include <vector>

#include "LoopbackSockets.h"

namespace veltrane::benchmarks {

// Connected pairs of plain loopback sockets: the far ends and the near ends.
struct SocketPairs {
    explicit SocketPairs(unsigned int count) : listener(static_cast<int>(count)) {
        for (unsigned int index = 0; index < count; ++index) {
            far.push_back(connectTo(listener.port));
            near.push_back(listener.accept());
            // As the server sets it on every connection it accepts.
            setNoDelay(near.back());
        }
    }
    ~SocketPairs() {
        for (int descriptor : far) {
            close(descriptor);
        }
        shutDown();
    }
    SocketPairs(const SocketPairs&) = delete;
    SocketPairs& operator=(const SocketPairs&) = delete;

    // Closes the near ends, unread bytes and all, so that blocked senders and
    // readers at the far ends return.
    void shutDown() {
        for (int& descriptor : near) {
            if (descriptor >= 0) {
                close(descriptor);
                descriptor = -1;
            }
        }
    }

    LoopbackListener listener;
    std::vector<int> far;
    std::vector<int> near;
};

}  // namespace veltrane::benchmarks
