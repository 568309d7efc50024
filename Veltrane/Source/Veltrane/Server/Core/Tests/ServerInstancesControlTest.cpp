/*
 * Checks how server instances share the slots of a pool through a block of shared memory, from
 * joining to the removal of the block. The test keeps its own view of the block and plays the
 * other instances by writing process ids into it: the parent's for a live one, a reaped child's
 * for a dead one. A test first calls parseOptions(), which also yields the block's name, then
 * fills record(), and then asks for the singleton, whose creation joins the pool. Destroying the
 * singletons is how an instance leaves.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/interprocess/shared_memory_object.hpp>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/SharedMemory.h"
#include "Veltrane/Server/Core/ServerInstancesControl.h"

namespace veltrane::server::core {
namespace {

using nuvra::core::Singleton;
using Block = nuvra::system::SharedMemory<ServerInstancesControlRecord>;

std::uint32_t ownPid() { return static_cast<std::uint32_t>(getpid()); }

// The identifier of a process that has ended and been reaped.
std::uint32_t deadPid() {
    // The child leaves through _exit(), so it runs no exit handlers and flushes no output copied
    // from the test process. The wait matters too: until it is reaped, an ended child still
    // occupies its process id.
    pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return static_cast<std::uint32_t>(child);
}

// A pool of its own per test: its settings file name is unique.
class ServerInstancesControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singleton<nuvra::core::Logger>::getInstance().setOutputList(&log);
        settingsFile = "Pool" + std::to_string(getpid()) +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cfg";
    }

    void TearDown() override {
        // The logger lets go of the list while it still exists, so the destruction of the
        // singletons below writes nothing into it.
        Singleton<nuvra::core::Logger>::getInstance().setOutputList(nullptr);
        nuvra::core::SingletonManager::getInstance().destroyAll();
        block.reset();
        boost::interprocess::shared_memory_object::remove(blockName.c_str());
    }

    // May be called again within a test: the later limit replaces the earlier one, and after
    // destroyAll() a new argument manager has to be filled.
    void parseOptions(const std::string& maxInstances) {
        auto& arguments = Singleton<nuvra::system::ArgumentManager>::getInstance();
        for (const char* name : {"max-instances", "settings-file"}) {
            arguments.addOption(name, "", "", false);
        }
        std::vector<std::string> options = {"VeltraneServer", "--max-instances=" + maxInstances,
                                            "--settings-file=" + settingsFile};
        std::vector<char*> argv;
        for (std::string& option : options) {
            argv.push_back(option.data());
        }
        arguments.setArguments(static_cast<int>(argv.size()), argv.data());
        arguments.set();
        blockName = ServerInstancesControl::getBlockName();
    }

    // The test's own view of the pool's block, created when missing.
    ServerInstancesControlRecord& record() {
        // The view is kept until block is reset. A test that wants to know what has become of the
        // name must reset it first, or it goes on looking at the old memory.
        if (!block) {
            block = std::make_unique<Block>(blockName);
        }
        return *block->getData();
    }

    bool blockExists() const {
        try {
            // Opens without creating, so asking does not bring the block into being as record()
            // would.
            boost::interprocess::shared_memory_object(boost::interprocess::open_only, blockName.c_str(),
                                                      boost::interprocess::read_only);
            return true;
        } catch (const boost::interprocess::interprocess_exception&) {
            return false;
        }
    }

    bool isLogged(const std::string& text) const {
        for (const std::string& line : log) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::list<std::string> log;
    std::string settingsFile;
    std::string blockName;
    std::unique_ptr<Block> block;
};

TEST_F(ServerInstancesControlTest, TheBlockIsNamedAfterTheSettingsFileInHexadecimal) {
    // The bytes of "A.cfg" are 41 2e 63 66 67, which gives the suffix 412e636667.
    settingsFile = "A.cfg";
    parseOptions("2");
    EXPECT_EQ(blockName, "VeltraneServerInstancesControl412e636667");
    // Never created here, and perhaps another test's.
    blockName.clear();
}

TEST_F(ServerInstancesControlTest, TakesTheLowestFreeSlotAfterFreeingThoseOfDeadProcesses) {
    parseOptions("3");
    // Slot 0 belongs to a dead process, slot 1 to a live one and slot 2 is free. Slot 0 is the
    // answer only when dead owners are cleared before the search; otherwise it would be 2.
    record().processIDs[0] = deadPid();
    record().processIDs[1] = static_cast<std::uint32_t>(getppid());
    // Starts at 0 so that the 1 expected below can only come from joining.
    record().idleFlags[0] = 0;

    ServerInstancesControl& pool = Singleton<ServerInstancesControl>::getInstance();
    EXPECT_EQ(pool.getSlot(), 0u);
    EXPECT_EQ(record().processIDs[0], ownPid());
    EXPECT_EQ(record().idleFlags[0], 1);
    EXPECT_EQ(record().processIDs[1], static_cast<std::uint32_t>(getppid()));
    EXPECT_EQ(record().slotCount, 3u);
    EXPECT_EQ(record().lock, 0u);
}

TEST_F(ServerInstancesControlTest, AnInstanceStartedByAnotherFindsItsReservedSlot) {
    parseOptions("4");
    // Slots 0 and 1 are free and lower, yet the instance must settle where its own id already
    // stands and leave slot 0 empty.
    record().processIDs[2] = ownPid();
    EXPECT_EQ(Singleton<ServerInstancesControl>::getInstance().getSlot(), 2u);
    EXPECT_EQ(record().processIDs[0], 0u);
}

// A start that fails keeps the block only for the others that use it.
TEST_F(ServerInstancesControlTest, ABadStartFailsAndLeavesTheLockFreeAndNoUnusedBlock) {
    struct Case {
        std::string maxInstances;
        bool poolFull;
        std::string message;
    };
    // 0 and 33 lie just outside the range from 1 to 32, "abc" is no number, and the limit of 2 is
    // valid but meets two occupied slots.
    const std::vector<Case> cases = {
        {"33", false, "Invalid value \"33\" for --max-instances: expected a number from 1 to 32."},
        {"2", true, "No free slots - maximum amount of instances already running."},
        {"0", false, "Invalid value \"0\" for --max-instances: expected a number from 1 to 32."},
        {"abc", false, "Invalid value \"abc\" for --max-instances: expected a number from 1 to 32."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.maxInstances);
        parseOptions(each.maxInstances);
        // A failed start may have removed the block's name while the view from the last case still
        // holds the memory. Resetting makes record() open or create the block under its name
        // again.
        block.reset();
        const std::uint32_t other = static_cast<std::uint32_t>(getppid());
        record().processIDs[0] = each.poolFull ? other : 0;
        record().processIDs[1] = each.poolFull ? other : 0;
        ::testing::internal::CaptureStderr();
        try {
            Singleton<ServerInstancesControl>::getInstance();
            ADD_FAILURE() << "no error";
        } catch (const nuvra::core::Exception& error) {
            EXPECT_NE(std::string(error.what()).find(each.message), std::string::npos) << error.what();
        }
        const std::string console = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ServerInstancesControl::exists());
        EXPECT_EQ(record().lock, 0u);
        // With a limit of 2, slot 2 lies beyond the pool, and a full pool must not spill into it.
        EXPECT_NE(record().processIDs[2], ownPid());
        // The full pool's block is still used by the other instance and stays; in the other cases
        // both slots are empty, so the block must be gone.
        EXPECT_EQ(blockExists(), each.poolFull);
        if (!each.poolFull) {
            // A wrong value is the user's typo, not a fault of the program.
            EXPECT_EQ(console, each.message + "\n");
        }
    }
    EXPECT_TRUE(isLogged("ServerInstancesControl::joinPool(): Error: "));
}

TEST_F(ServerInstancesControlTest, ALockLeftByADeadProcessIsTakenOver) {
    parseOptions("2");
    // The lock holds its owner's process id, and 0 means free. A dead owner will not release it,
    // so a start that simply waited would not end.
    record().lock = deadPid();
    EXPECT_EQ(Singleton<ServerInstancesControl>::getInstance().getSlot(), 0u);
    EXPECT_EQ(record().lock, 0u);
}

TEST_F(ServerInstancesControlTest, SeesOnlyOtherLiveIdleInstances) {
    struct Case {
        std::uint32_t otherPid;
        std::uint8_t otherIdle;
        bool expected;
    };
    parseOptions("3");
    ServerInstancesControl& pool = Singleton<ServerInstancesControl>::getInstance();
    const std::uint32_t live = static_cast<std::uint32_t>(getppid());
    // Another instance counts only when it is both alive and idle; a dead one's flag of 1 is
    // ignored. This instance is idle in slot 0 all the while, so the two false cases also show
    // that it does not count itself.
    for (const Case& each : std::vector<Case>{{live, 1, true}, {live, 0, false}, {deadPid(), 1, false}}) {
        record().processIDs[2] = each.otherPid;
        record().idleFlags[2] = each.otherIdle;
        EXPECT_EQ(pool.hasOtherIdleInstance(), each.expected) << each.otherPid << " " << int(each.otherIdle);
    }
    pool.setIdle(false);
    EXPECT_EQ(record().idleFlags[0], 0);
    // Releasing sets the idle flag back to 1 after setIdle(false) had cleared it, so a busy mark
    // does not stay behind in an empty slot.
    pool.releaseSlot();
    EXPECT_EQ(record().processIDs[0], 0u);
    EXPECT_EQ(record().idleFlags[0], 1);
}

TEST_F(ServerInstancesControlTest, TheLastInstanceToEndRemovesTheBlock) {
    parseOptions("2");
    Singleton<ServerInstancesControl>::getInstance();
    record().processIDs[1] = static_cast<std::uint32_t>(getppid());
    // This instance's slot is emptied, but the parent in slot 1 still counts as a user and keeps
    // the block.
    nuvra::core::SingletonManager::getInstance().destroyAll();
    EXPECT_EQ(record().processIDs[0], 0u);
    block.reset();
    // The argument manager went with the other singletons, so the options must be parsed again
    // before a second instance can join.
    parseOptions("2");
    EXPECT_NO_THROW(boost::interprocess::shared_memory_object(
        boost::interprocess::open_only, blockName.c_str(), boost::interprocess::read_only));

    // Now nobody else is left, and the end of the second instance must take the name away.
    record().processIDs[1] = 0;
    Singleton<ServerInstancesControl>::getInstance();
    nuvra::core::SingletonManager::getInstance().destroyAll();
    EXPECT_THROW(boost::interprocess::shared_memory_object(boost::interprocess::open_only, blockName.c_str(),
                                                           boost::interprocess::read_only),
                 boost::interprocess::interprocess_exception);
}

}  // namespace
}  // namespace veltrane::server::core
