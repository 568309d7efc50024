#pragma once

#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <atomic>
#include <string>
#include <thread>

#include "LoopbackSockets.h"

// Frames streamed through loopback sockets for the transport benchmarks.
namespace veltrane::benchmarks {

// How a blasting sender keeps pace with the reader: it sends `batch` frames at
// a time and runs at most `ahead` frames beyond its share of those taken, one
// of `senders` equal shares.
struct Pace {
    long batch;
    long ahead;
    long senders;
};

// Sends the frame over and over until told to stop.
inline std::thread blast(int descriptor, const std::string& frame, Pace pace, const std::atomic<long>& taken,
                         const std::atomic<bool>& stop) {
    return std::thread([=, &taken, &stop] {
        std::string batch;
        for (long index = 0; index < pace.batch; ++index) {
            batch += frame;
        }
        long sent = 0;
        while (!stop) {
            if (sent - taken.load() / pace.senders > pace.ahead) {
                std::this_thread::yield();
                continue;
            }
            sendAll(descriptor, batch);
            sent += pace.batch;
        }
    });
}

// Reads and discards until the stream ends.
inline std::thread drain(int descriptor) {
    return std::thread([descriptor] {
        char chunk[65536];
        while (recv(descriptor, chunk, sizeof chunk, 0) > 0) {
        }
    });
}

// Reads one frame's length, then as many bytes into body, which must hold them.
inline bool receiveFrame(int descriptor, std::string& body) {
    unsigned char length[2];
    return receiveAll(descriptor, reinterpret_cast<char*>(length), 2) &&
           receiveAll(descriptor, body.data(), static_cast<std::size_t>(length[0] | length[1] << 8));
}

// One message an iteration, of the given bytes.
inline void setRates(benchmark::State& state, std::size_t bytesPerIteration) {
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytesPerIteration));
}

}  // namespace veltrane::benchmarks
