#pragma once

#include <cstdint>

namespace veltrane::server::core {

// The block the instances of one pool share, in the machine's byte order.
// A slot is free while its process identifier is 0; its idle flag is 1 while
// the instance in it waits for its first player.
struct ServerInstancesControlRecord {
    static constexpr unsigned int SLOTS = 32;

    ServerInstancesControlRecord() : processIDs(), slotCount(0), lock(0) {
        for (std::uint8_t& flag : idleFlags) {
            flag = 1;
        }
    }

    std::uint8_t idleFlags[SLOTS];
    std::uint32_t processIDs[SLOTS];
    // The "max-instances" of the instance that opened the block last.
    std::uint32_t slotCount;
    // The identifier of the process that holds the lock, 0 while it is free.
    std::uint32_t lock;
};

static_assert(sizeof(ServerInstancesControlRecord) == 168, "the block's layout is shared by every instance");

}  // namespace veltrane::server::core
