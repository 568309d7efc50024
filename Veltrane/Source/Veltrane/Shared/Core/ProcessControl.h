#pragma once

#include <boost/interprocess/sync/file_lock.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/System/SharedMemory.h"

namespace veltrane::shared::core {

// The machine-wide registry of running game processes: six client slots and
// one slot for the server a client starts for its own game, each holding a
// process id (0 = free), in the shared-memory block "VeltraneProcessControl".
// Slots of processes that no longer run are cleared when a registry object is
// created and when it is destroyed; the last object to find every slot free
// removes the block.
class ProcessControl : public nuvra::core::Singleton<ProcessControl> {
public:
    // The programs' registry.
    ProcessControl();
    // A registry under another block name, for tests and tools.
    explicit ProcessControl(const std::string& blockName);
    ~ProcessControl() override;
    ProcessControl(const ProcessControl&) = delete;
    ProcessControl& operator=(const ProcessControl&) = delete;

    // Clears the client slots holding the id, then takes the lowest free one;
    // false, changing nothing, when all six are taken.
    bool addClient(unsigned int processID);
    // True when the server slot was free or holds the id already.
    bool addServer(unsigned int processID);
    unsigned int getClientCount();
    bool hasServer();
    bool isClient(unsigned int processID);
    bool isServer(unsigned int processID);
    void removeClient(unsigned int processID);
    // Clears the server slot only when it holds the id.
    void removeServer(unsigned int processID);

private:
    static constexpr unsigned int CLIENT_SLOTS = 6;

    // The block's layout: 28 bytes in the machine's byte order, no header.
    struct Slots {
        std::uint32_t clients[CLIENT_SLOTS];
        std::uint32_t server;
    };
    static_assert(sizeof(Slots) == 28, "the block is shared with other builds");

    using Lock = boost::interprocess::scoped_lock<boost::interprocess::file_lock>;

    void removeStaleEntries();
    bool isEmpty() const;
    Slots& getSlots();

    std::string blockName;
    // Serialises every use of the block across processes; the kernel lets go
    // of it when its holder dies, so a crash cannot leave it taken.
    boost::interprocess::file_lock lock;
    std::unique_ptr<nuvra::system::SharedMemory<Slots>> block;
};

}  // namespace veltrane::shared::core
