#pragma once

#include <cstdint>

namespace veltrane::server::core {

// Holds the lock word of a pool's block for its lifetime. The word carries
// the holder's process identifier, so a waiter takes over a lock whose holder
// died instead of waiting for ever.
class ServerInstancesLock {
public:
    explicit ServerInstancesLock(std::uint32_t& word);
    ~ServerInstancesLock();
    ServerInstancesLock(const ServerInstancesLock&) = delete;
    ServerInstancesLock& operator=(const ServerInstancesLock&) = delete;

private:
    std::uint32_t& word;
    std::uint32_t owner;
};

}  // namespace veltrane::server::core
