#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace veltrane::test {

// A listening socket of the test on 127.0.0.1, for a port the server must
// find taken or a peer the server must connect to. Throws when it cannot bind.
class LoopbackListener {
public:
    explicit LoopbackListener(std::uint16_t port);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Accepts one waiting connection and keeps it open; false when none came in time.
    bool accept(std::chrono::milliseconds timeout);
    std::size_t getAcceptedCount() const { return accepted.size(); }

private:
    int descriptor = -1;
    std::vector<int> accepted;
};

}  // namespace veltrane::test
