#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/System/SharedMemory.h"
#include "Veltrane/Server/Core/ServerInstancesControlRecord.h"

namespace veltrane::server::core {

// This process's slot in the pool of server instances that share one
// settings file ("max-instances"). The slot decides the instance's port and
// name; a busy instance makes sure another one waits for players. Created
// only by code that runs with "max-instances".
class ServerInstancesControl : public nuvra::core::Singleton<ServerInstancesControl> {
public:
    // Opens or creates the pool's block and takes a slot; a start that fails
    // removes a block that nobody else uses.
    ServerInstancesControl();
    // Gives the slot up; the last instance of a pool removes its block.
    ~ServerInstancesControl() override;

    // "VeltraneServerInstancesControl" and the hexadecimal text of "settings-file".
    static std::string getBlockName();
    // Whether this process's instance exists, so an error path can release
    // its slot without creating it.
    static bool exists();

    unsigned int getSlot() const { return static_cast<unsigned int>(slot); }
    void releaseSlot();
    void setIdle(bool idle);
    bool hasOtherIdleInstance();
    // Starts a new instance in a free slot unless another idle one exists.
    void ensureIdleInstance();

private:
    // Takes the lock, reads the pool's size from "max-instances" and takes a slot.
    void joinPool();
    // Removes the block when no slot holds a process that runs.
    void removeBlockIfUnused();
    // Frees the slots of processes that no longer run; the lock must be held.
    void removeDeadInstances();
    unsigned int countSlots();
    void takeSlot(unsigned int count);
    std::vector<std::string> makeCommandLine(unsigned int newSlot) const;
    ServerInstancesControlRecord& getRecord() { return *block->getData(); }

    std::unique_ptr<nuvra::system::SharedMemory<ServerInstancesControlRecord>> block;
    int slot;
};

}  // namespace veltrane::server::core
