/*
 * Manages a pool of server processes through a shared memory block, where each slot has a process
 * identifier and an idle flag. Construction frees the slots of dead processes and takes one;
 * destruction gives it up and removes the block once no slot is in use. An instance that turns
 * busy may start another in a free slot and enter the child's identifier there, by which the child
 * finds its slot. The public methods that touch slots take the lock themselves, while the private
 * helpers below them rely on a caller who holds it.
 */
#include "Veltrane/Server/Core/ServerInstancesControl.h"

#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/interprocess/shared_memory_object.hpp>
#include <cstdlib>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/Process.h"
#include "Nuvra/System/ProcessManager.h"
#include "Veltrane/Server/Core/ServerInstancesLock.h"
#include "Veltrane/Shared/Core/AccountSettings.h"
#include "Veltrane/Shared/Core/Paths.h"

namespace veltrane::server::core {

namespace {

using nuvra::core::Singleton;
using nuvra::system::ArgumentManager;
using nuvra::system::Process;
using nuvra::system::ProcessManager;

const std::string BLOCK_PREFIX = "VeltraneServerInstancesControl";
const std::string PROCESS_PREFIX = "ServerInstance";
const std::string LOG_FILE_OPTION = "--log-file=";
const std::string PASSWORD_OPTION = "--account-password=";

// True from the end of a successful construction to the start of the destruction.
bool created = false;

std::uint32_t getCurrentProcessID() { return static_cast<std::uint32_t>(Process::getCurrentPid()); }

std::string getProcessName(unsigned int slot) { return PROCESS_PREFIX + nuvra::core::toString(slot); }

}  // namespace

ServerInstancesControl::ServerInstancesControl()
    : block(std::make_unique<nuvra::system::SharedMemory<ServerInstancesControlRecord>>(getBlockName())),
      slot(-1) {
    // The lock in joinPool is released while the exception unwinds, before the handler runs, so
    // removeBlockIfUnused can take it again without waiting for itself.
    try {
        joinPool();
    } catch (...) {
        // A start that failed leaves no block that nobody uses.
        removeBlockIfUnused();
        throw;
    }
    created = true;
}

ServerInstancesControl::~ServerInstancesControl() {
    created = false;
    releaseSlot();
    removeBlockIfUnused();
}

void ServerInstancesControl::joinPool() {
    ServerInstancesControlRecord& record = getRecord();
    ServerInstancesLock lock(record.lock);
    const std::string value = Singleton<ArgumentManager>::getInstance().getValue("max-instances");
    unsigned int count = 0;
    if (!nuvra::core::parseText(value, count) || count == 0 || count > ServerInstancesControlRecord::SLOTS) {
        NUVRA_USER_ERROR("Invalid value \"" + value + "\" for --max-instances: expected a number from 1 to " +
                         nuvra::core::toString(ServerInstancesControlRecord::SLOTS) + ".");
    }
    // Set before the scan, which goes through countSlots: in a new block the count is 0 and no
    // slot would be looked at.
    record.slotCount = count;
    removeDeadInstances();
    takeSlot(count);
}

void ServerInstancesControl::removeBlockIfUnused() {
    ServerInstancesControlRecord& record = getRecord();
    ServerInstancesLock lock(record.lock);
    removeDeadInstances();
    // All 32 slots are checked, not just the first slotCount: an instance that joined under a
    // larger limit still needs the block.
    for (std::uint32_t processID : record.processIDs) {
        if (processID != 0) {
            return;
        }
    }
    // Nobody is left in the pool: no stale block outlives it.
    boost::interprocess::shared_memory_object::remove(block->getName().c_str());
}

std::string ServerInstancesControl::getBlockName() {
    return BLOCK_PREFIX +
           nuvra::core::toHexString(Singleton<ArgumentManager>::getInstance().getValue("settings-file"));
}

bool ServerInstancesControl::exists() { return created; }

void ServerInstancesControl::releaseSlot() {
    if (slot < 0) {
        return;
    }
    ServerInstancesControlRecord& record = getRecord();
    ServerInstancesLock lock(record.lock);
    record.processIDs[slot] = 0;
    record.idleFlags[slot] = 1;
}

void ServerInstancesControl::setIdle(bool idle) {
    ServerInstancesControlRecord& record = getRecord();
    ServerInstancesLock lock(record.lock);
    record.idleFlags[slot] = idle ? 1 : 0;
}

bool ServerInstancesControl::hasOtherIdleInstance() {
    ServerInstancesControlRecord& record = getRecord();
    ServerInstancesLock lock(record.lock);
    // An instance that crashed while idle still has its flag set and would pass for one that
    // waits.
    removeDeadInstances();
    for (unsigned int other = 0; other < countSlots(); ++other) {
        // Free slots carry the flag 1 as well, so the flag means nothing without a process
        // identifier.
        if (static_cast<int>(other) != slot && record.processIDs[other] != 0 &&
            record.idleFlags[other] == 1) {
            return true;
        }
    }
    return false;
}

void ServerInstancesControl::ensureIdleInstance() {
    // Has to run before the lock below is taken: it takes the same lock, and a process that
    // already holds it would wait for itself for ever.
    if (hasOtherIdleInstance()) {
        return;
    }
    ServerInstancesControlRecord& record = getRecord();
    ServerInstancesLock lock(record.lock);
    // With slots 0 and 1 of three in use this stops at 2; with all three in use it reaches 3, the
    // pool is full and nothing is started.
    unsigned int newSlot = 0;
    while (newSlot < countSlots() && record.processIDs[newSlot] != 0) {
        ++newSlot;
    }
    if (newSlot == countSlots()) {
        return;
    }
    // The hash stays off the command line, which every user can read.
    auto& arguments = Singleton<ArgumentManager>::getInstance();
    if (arguments.isSet("account-password")) {
        setenv(shared::core::ACCOUNT_PASSWORD_VARIABLE.c_str(),
               arguments.getValue("account-password").c_str(), 1);
    }
    auto* process = new Process(makeCommandLine(newSlot), boost::filesystem::current_path().string(), false);
    Singleton<ProcessManager>::getInstance().add(getProcessName(newSlot), process);
    // Entered while the lock is held, which the child needs in joinPool, so it cannot look for its
    // slot before the slot is reserved.
    record.processIDs[newSlot] = static_cast<std::uint32_t>(process->getPid());
    record.idleFlags[newSlot] = 1;
}

void ServerInstancesControl::removeDeadInstances() {
    ServerInstancesControlRecord& record = getRecord();
    ProcessManager& processes = Singleton<ProcessManager>::getInstance();
    for (unsigned int index = 0; index < countSlots(); ++index) {
        const std::string name = getProcessName(index);
        // A child started here is judged by its Process object, and its entry goes with it, which
        // frees the name for the next process in that slot. Other instances are known by their
        // identifier alone. The idle flag may stay as it is, since filling a slot sets it again.
        if (auto* process = static_cast<Process*>(processes.find(name))) {
            if (!process->isRunning()) {
                record.processIDs[index] = 0;
                processes.remove(name);
            }
        } else if (record.processIDs[index] != 0 &&
                   !Process::isRunning(static_cast<pid_t>(record.processIDs[index]))) {
            record.processIDs[index] = 0;
        }
    }
}

unsigned int ServerInstancesControl::countSlots() {
    // The block is open to every process of the user: never index past it.
    return std::min(getRecord().slotCount, static_cast<std::uint32_t>(ServerInstancesControlRecord::SLOTS));
}

void ServerInstancesControl::takeSlot(unsigned int count) {
    ServerInstancesControlRecord& record = getRecord();
    const std::uint32_t self = getCurrentProcessID();
    // An instance started by another one finds its slot reserved.
    for (unsigned int index = 0; index < count; ++index) {
        if (record.processIDs[index] == self) {
            slot = static_cast<int>(index);
        }
    }
    // The search for a reserved slot must finish first: a child with slot 2 reserved would
    // otherwise take a free slot 1 and occupy both.
    if (slot >= 0) {
        return;
    }
    for (unsigned int index = 0; index < count; ++index) {
        if (record.processIDs[index] == 0) {
            record.processIDs[index] = self;
            record.idleFlags[index] = 1;
            slot = static_cast<int>(index);
            return;
        }
    }
    NUVRA_ERROR("No free slots - maximum amount of instances already running.");
}

// The child gets this process's own arguments, so it joins the same pool, except for two: the
// password travels in the environment, and the log file is named anew. With the settings file
// "conf/server.xml" and slot 2 the child logs to "server.3.log".
std::vector<std::string> ServerInstancesControl::makeCommandLine(unsigned int newSlot) const {
    std::vector<std::string> commandLine = {boost::filesystem::read_symlink("/proc/self/exe").string()};
    for (const std::string& argument : Singleton<ArgumentManager>::getInstance().getArguments()) {
        if (argument.find(LOG_FILE_OPTION) == std::string::npos && argument.rfind(PASSWORD_OPTION, 0) != 0) {
            commandLine.push_back(argument);
        }
    }
    auto& arguments = Singleton<ArgumentManager>::getInstance();
    const std::string settingsFile = arguments.isSet("settings-file") ? arguments.getValue("settings-file")
                                                                      : shared::core::SERVER_SETTINGS_FILE;
    commandLine.push_back(LOG_FILE_OPTION + boost::filesystem::path(settingsFile).stem().string() + "." +
                          nuvra::core::toString(newSlot + 1) + ".log");
    return commandLine;
}

}  // namespace veltrane::server::core
