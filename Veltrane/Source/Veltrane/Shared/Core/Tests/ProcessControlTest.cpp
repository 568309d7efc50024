/*
 * Checks a registry of running processes kept in a named shared memory block of seven 32-bit
 * slots, six for clients and one for the server. Probe processes register real process ids, while
 * the test looks at the raw slots through readBlock, which neither clears nor creates anything.
 * Opening a ProcessControl is itself an action: it creates a missing block and clears the ids of
 * dead processes, and closing the last one removes the block. The tests therefore depend on when
 * each registry is opened. Probes report each step on standard output, and waiting for those lines
 * is what orders the processes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Support/ChildProcess.h"
#include "Support/TemporaryDirectory.h"
#include "Veltrane/Shared/Core/ProcessControl.h"

namespace veltrane::shared::core {
namespace {

namespace ipc = boost::interprocess;
using veltrane::test::ChildProcess;
using Block = std::vector<std::uint32_t>;

// Slots 0 to 5 hold client ids and slot 6 the server's; 0 marks a free slot.
const Block EMPTY_BLOCK(7, 0);

// Each test has a block of its own, so that tests run side by side.
class ProcessControlTest : public ::testing::Test {
protected:
    // A block left under the same name by a run that crashed would otherwise be taken over with
    // its old ids.
    void SetUp() override { removeBlock(); }
    // The child handles go before the block does. The lock file is a separate file, so removing
    // the shared memory object does not take it away.
    void TearDown() override {
        children.clear();
        removeBlock();
        ::unlink(("/dev/shm/" + blockName + ".lock").c_str());
    }

    // Removing a name that does not exist returns false and does not throw, so this can be called
    // at any time.
    void removeBlock() const { ipc::shared_memory_object::remove(blockName.c_str()); }

    // The block's 32-bit slots as another process sees them; nothing when it does not exist.
    std::optional<Block> readBlock() const {
        try {
            ipc::shared_memory_object object(ipc::open_only, blockName.c_str(), ipc::read_only);
            ipc::offset_t size = 0;
            object.get_size(size);
            // An object without bytes cannot be mapped, and the failure would be caught below and
            // look like a missing block. The empty Block keeps the two states apart.
            if (size == 0) {
                return Block{};
            }
            ipc::mapped_region region(object, ipc::read_only);
            const auto* slots = static_cast<const std::uint32_t*>(region.get_address());
            // The slots are copied because the mapping ends with this scope. Seven slots are 28
            // bytes divided by 4.
            return Block(slots, slots + region.get_size() / sizeof(std::uint32_t));
        } catch (const ipc::interprocess_exception&) {
            return std::nullopt;
        }
    }

    // A probe process that opens the block and then runs the commands.
    ChildProcess& start(std::vector<std::string> commands) {
        // The probe takes its first argument as the block name and the rest as commands.
        commands.insert(commands.begin(), blockName);
        // Held by pointer so that references returned earlier stay valid when the vector grows.
        children.push_back(std::make_unique<ChildProcess>(PROCESS_CONTROL_PROBE, commands));
        return *children.back();
    }

    // Starts a probe that registers as a client and stays.
    ChildProcess& startClient() {
        // The probe prints "sleeping" after the result of add-client, so the registration is
        // complete once this line has been seen.
        ChildProcess& client = start({"add-client", "sleep"});
        EXPECT_TRUE(client.waitForOutput("sleeping"));
        EXPECT_NE(client.getStandardOutput().find("add-client true"), std::string::npos);
        return client;
    }

    static std::uint32_t idOf(ChildProcess& child) { return static_cast<std::uint32_t>(child.getPid()); }

    // The process id separates runs of the test program, and the test name separates tests within
    // one run.
    const std::string blockName = "VeltraneProcessControlTest-" + std::to_string(::getpid()) + "-" +
                                  testing::UnitTest::GetInstance()->current_test_info()->name();
    veltrane::test::TemporaryDirectory folder;
    std::vector<std::unique_ptr<ChildProcess>> children;
};

TEST_F(ProcessControlTest, FirstProcessCreatesAnEmptyBlockThatOthersSee) {
    const std::string go = folder / "go";
    ChildProcess& first = start({"await=" + go, "add-client", "sleep"});
    ASSERT_TRUE(first.waitForOutput("opened"));
    // The probe has opened the registry but still waits for the go file, so the block is seen
    // before anyone registers.
    EXPECT_EQ(readBlock(), EMPTY_BLOCK);

    veltrane::test::writeWholeFile(go, "");
    ASSERT_TRUE(first.waitForOutput("add-client true"));
    ProcessControl registry(blockName);
    EXPECT_TRUE(registry.isClient(idOf(first)));
    EXPECT_EQ(registry.getClientCount(), 1u);
    EXPECT_FALSE(registry.hasServer());
    Block expected = EMPTY_BLOCK;
    expected[0] = idOf(first);
    EXPECT_EQ(readBlock(), expected);
}

TEST_F(ProcessControlTest, AddedClientTakesTheLowestFreeSlotOnly) {
    // The ids below are invented. They stay in place because this registry is opened before they
    // are added; opening another one could clear them as dead, so the slots are checked with
    // readBlock.
    ProcessControl registry(blockName);
    for (unsigned int id : {101u, 102u, 103u, 104u}) {
        EXPECT_TRUE(registry.addClient(id));
    }
    registry.removeClient(101);
    // Slot 0 is free and 104 sits in slot 3. Adding it again moves it down: {0, 102, 103, 104}
    // becomes {104, 102, 103, 0}, with no second entry.
    EXPECT_TRUE(registry.addClient(104));
    EXPECT_EQ(readBlock(), (Block{104, 102, 103, 0, 0, 0, 0}));
    EXPECT_FALSE(registry.isClient(101));
    EXPECT_EQ(registry.getClientCount(), 3u);

    // With every slot taken, a registered id keeps a slot of its own.
    for (unsigned int id : {105u, 106u, 107u}) {
        EXPECT_TRUE(registry.addClient(id));
    }
    EXPECT_TRUE(registry.addClient(103));
    EXPECT_EQ(readBlock(), (Block{104, 102, 103, 105, 106, 107, 0}));
}

TEST_F(ProcessControlTest, SeventhClientIsRefusedUntilADeadOneIsCleared) {
    for (int index = 0; index < 6; ++index) {
        startClient();
    }
    const std::optional<Block> full = readBlock();
    ChildProcess& seventh = start({"add-client"});
    // Waiting for the exit means the comparison below also covers the closing of a refused client,
    // which must leave the slots alone.
    ASSERT_EQ(seventh.wait(), 0);
    EXPECT_NE(seventh.getStandardOutput().find("add-client false"), std::string::npos);
    EXPECT_EQ(readBlock(), full);

    // Opened while all six clients live, so its own opening has nothing to clear.
    ProcessControl earlier(blockName);
    ChildProcess& victim = *children[2];
    const std::uint32_t victimID = idOf(victim);
    victim.kill();
    // Only the next opening of the registry notices.
    EXPECT_TRUE(earlier.isClient(victimID));
    EXPECT_EQ(earlier.getClientCount(), 6u);

    // Opening the registry in the new probe clears the dead id from slot 2, which is then the
    // lowest free slot and goes to the newcomer.
    ChildProcess& replacement = startClient();
    Block expected = *full;
    expected[2] = idOf(replacement);
    EXPECT_EQ(readBlock(), expected);
}

TEST_F(ProcessControlTest, ServerSlotHoldsOneServer) {
    ProcessControl registry(blockName);
    EXPECT_TRUE(registry.addServer(201));
    // Adding the server that already holds the slot succeeds again; only a different id is
    // refused.
    EXPECT_TRUE(registry.addServer(201));
    EXPECT_FALSE(registry.addServer(202));
    // Removing an id that does not hold the slot changes nothing.
    registry.removeServer(202);
    EXPECT_TRUE(registry.isServer(201));
    EXPECT_FALSE(registry.isServer(202));
    EXPECT_EQ(readBlock(), (Block{0, 0, 0, 0, 0, 0, 201}));
    registry.removeServer(201);
    EXPECT_FALSE(registry.hasServer());

    ChildProcess& server = start({"add-server", "sleep"});
    ASSERT_TRUE(server.waitForOutput("sleeping"));
    EXPECT_NE(server.getStandardOutput().find("add-server true"), std::string::npos);
    // This registry was opened before the probe started and still sees its server, since both work
    // on the same memory.
    EXPECT_FALSE(registry.addServer(203));
    EXPECT_TRUE(registry.isServer(idOf(server)));
}

TEST_F(ProcessControlTest, LastProcessToLeaveRemovesTheBlock) {
    ChildProcess& alone = start({"add-client", "remove-client"});
    ASSERT_EQ(alone.wait(), 0);
    EXPECT_EQ(readBlock(), std::nullopt);

    ChildProcess& staying = startClient();
    ChildProcess& leaving = start({"add-client", "remove-client"});
    ASSERT_EQ(leaving.wait(), 0);
    Block expected = EMPTY_BLOCK;
    // The leaving client had slot 1. The block survives its exit because slot 0 is still in use.
    expected[0] = idOf(staying);
    EXPECT_EQ(readBlock(), expected);

    // A killed process cannot clean up; the next one to open and close does.
    staying.kill();
    // The dead id stays until a registry is opened. The short-lived one below clears it on
    // opening, finds no one left on closing and removes the block.
    EXPECT_EQ(readBlock(), expected);
    { ProcessControl passing(blockName); }
    EXPECT_EQ(readBlock(), std::nullopt);
}

TEST_F(ProcessControlTest, EmptyBlockLeftByACrashIsReplaced) {
    { ipc::shared_memory_object truncated(ipc::create_only, blockName.c_str(), ipc::read_write); }
    // Confirms the starting state: the object exists but has no size, which is different from
    // std::nullopt.
    ASSERT_EQ(readBlock(), Block{});
    ProcessControl registry(blockName);
    EXPECT_EQ(readBlock(), EMPTY_BLOCK);
    const auto self = static_cast<unsigned int>(::getpid());
    EXPECT_TRUE(registry.addClient(self));
    EXPECT_TRUE(registry.isClient(self));
}

TEST_F(ProcessControlTest, ProcessesStartingTogetherShareTheSixSlots) {
    const std::string go = folder / "go";
    for (int index = 0; index < 20; ++index) {
        start({"await=" + go, "add-client", "sleep"});
    }
    for (auto& child : children) {
        // Every probe must have the registry open before the go file appears, so that the 20
        // registrations compete with each other.
        ASSERT_TRUE(child->waitForOutput("opened"));
    }
    veltrane::test::writeWholeFile(go, "");

    std::set<std::uint32_t> accepted;
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForOutput("sleeping"));
        if (child->getStandardOutput().find("add-client true") != std::string::npos) {
            accepted.insert(idOf(*child));
        }
    }
    EXPECT_EQ(accepted.size(), 6u);
    std::optional<Block> block = readBlock();
    ASSERT_TRUE(block);
    // Which probe wins which slot is open, so sets are compared. An id stored twice, or a slot
    // left at 0, would make them differ.
    EXPECT_EQ(std::set<std::uint32_t>(block->begin(), block->begin() + 6), accepted);
    EXPECT_EQ(block->back(), 0u);
}

}  // namespace
}  // namespace veltrane::shared::core
