#include "Veltrane/Shared/Core/ProcessControl.h"

#include <fcntl.h>
#include <unistd.h>

#include <boost/interprocess/sync/scoped_lock.hpp>

#include "Nuvra/System/Process.h"

namespace veltrane::shared::core {

namespace {

const std::string BLOCK_NAME = "VeltraneProcessControl";

// Beside the block, where every process of the machine finds the same file.
boost::interprocess::file_lock openLock(const std::string& blockName) {
    const std::string path = "/dev/shm/" + blockName + ".lock";
    // The file outlives its users: removing it while another process waits on
    // it would give the next one a different file and so a lock of its own.
    int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    return boost::interprocess::file_lock(path.c_str());
}

// A block of zero bytes (left by a process that died between creating and
// sizing it) cannot be mapped at all, so the shared-memory holder would find
// it neither openable nor creatable. It goes first; the holder then makes a
// fresh one.
void removeUnmappableBlock(const std::string& blockName) {
    namespace ipc = boost::interprocess;
    try {
        ipc::shared_memory_object object(ipc::open_only, blockName.c_str(), ipc::read_only);
        ipc::offset_t size = 0;
        if (object.get_size(size) && size == 0) {
            ipc::shared_memory_object::remove(blockName.c_str());
        }
    } catch (const ipc::interprocess_exception&) {
        // No block yet: the holder creates one.
    }
}

}  // namespace

ProcessControl::ProcessControl() : ProcessControl(BLOCK_NAME) {}

ProcessControl::ProcessControl(const std::string& blockName)
    : blockName(blockName), lock(openLock(blockName)) {
    Lock guard(lock);
    removeUnmappableBlock(blockName);
    block = std::make_unique<nuvra::system::SharedMemory<Slots>>(blockName);
    removeStaleEntries();
}

ProcessControl::~ProcessControl() {
    try {
        Lock guard(lock);
        removeStaleEntries();
        if (isEmpty()) {
            // Removed while still mapped, so that the next process to start
            // creates a fresh block.
            boost::interprocess::shared_memory_object::remove(blockName.c_str());
        }
        block.reset();
    } catch (const boost::interprocess::interprocess_exception&) {
        // A destructor cannot report; the next process clears what is left.
    }
}

bool ProcessControl::addClient(unsigned int processID) {
    Lock guard(lock);
    Slots& slots = getSlots();
    for (std::uint32_t& slot : slots.clients) {
        if (slot == processID) {
            slot = 0;
        }
    }
    for (std::uint32_t& slot : slots.clients) {
        if (slot == 0) {
            slot = processID;
            return true;
        }
    }
    // Nothing was cleared above either: a held id would have left a free slot.
    return false;
}

bool ProcessControl::addServer(unsigned int processID) {
    Lock guard(lock);
    std::uint32_t& server = getSlots().server;
    if (server != 0 && server != processID) {
        return false;
    }
    server = processID;
    return true;
}

unsigned int ProcessControl::getClientCount() {
    Lock guard(lock);
    unsigned int count = 0;
    for (std::uint32_t slot : getSlots().clients) {
        count += slot != 0 ? 1 : 0;
    }
    return count;
}

bool ProcessControl::hasServer() {
    Lock guard(lock);
    return getSlots().server != 0;
}

bool ProcessControl::isClient(unsigned int processID) {
    Lock guard(lock);
    for (std::uint32_t slot : getSlots().clients) {
        if (slot == processID) {
            return true;
        }
    }
    return false;
}

bool ProcessControl::isServer(unsigned int processID) {
    Lock guard(lock);
    return getSlots().server == processID;
}

void ProcessControl::removeClient(unsigned int processID) {
    Lock guard(lock);
    for (std::uint32_t& slot : getSlots().clients) {
        if (slot == processID) {
            slot = 0;
        }
    }
}

void ProcessControl::removeServer(unsigned int processID) {
    Lock guard(lock);
    std::uint32_t& server = getSlots().server;
    if (server == processID) {
        server = 0;
    }
}

void ProcessControl::removeStaleEntries() {
    Slots& slots = getSlots();
    for (std::uint32_t& slot : slots.clients) {
        if (slot != 0 && !nuvra::system::Process::isRunning(static_cast<pid_t>(slot))) {
            slot = 0;
        }
    }
    if (slots.server != 0 && !nuvra::system::Process::isRunning(static_cast<pid_t>(slots.server))) {
        slots.server = 0;
    }
}

bool ProcessControl::isEmpty() const {
    const Slots& slots = *block->getData();
    for (std::uint32_t slot : slots.clients) {
        if (slot != 0) {
            return false;
        }
    }
    return slots.server == 0;
}

ProcessControl::Slots& ProcessControl::getSlots() { return *block->getData(); }

}  // namespace veltrane::shared::core
