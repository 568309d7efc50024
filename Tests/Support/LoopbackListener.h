#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Support/FrameClient.h"

namespace veltrane::test {

// A listening socket of the test on 127.0.0.1 (or another loopback address), for a port the server must
// find taken or a peer the server or the client must connect to: a scripted
// peer, which reads the frames the program sends, writes prepared ones and
// sees its connection end. Throws when it cannot bind.
class LoopbackListener {
public:
    // Any address of the loopback range, for peers told apart by their host.
    explicit LoopbackListener(std::uint16_t port, const std::string& host = "127.0.0.1");
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Accepts one waiting connection and keeps it open; false when none came in time.
    bool accept(std::chrono::milliseconds timeout);
    std::size_t getAcceptedCount() const { return accepted.size(); }
    // Accepts one waiting connection and hands it over as a peer speaking
    // frames; null when none came in time.
    std::unique_ptr<FrameClient> acceptFrames(std::chrono::milliseconds timeout);

private:
    // The accepted socket, or -1 when none came in time.
    int acceptOne(std::chrono::milliseconds timeout);

    int descriptor = -1;
    std::vector<int> accepted;
};

}  // namespace veltrane::test
