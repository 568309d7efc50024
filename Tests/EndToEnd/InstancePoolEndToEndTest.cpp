#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackListener.h"
#include "Support/ChildProcess.h"
#include "Support/InstallationTree.h"

namespace veltrane::test {
namespace {

const std::string BLOCK_PREFIX = "/dev/shm/VeltraneServerInstancesControl";

std::string toHex(const std::string& text) {
    std::string hex;
    char digits[16];
    for (char character : text) {
        std::snprintf(digits, sizeof(digits), "%x", static_cast<int>(static_cast<signed char>(character)));
        hex += digits;
    }
    return hex;
}

bool exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

bool isFree(std::uint16_t port) {
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool free = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(probe);
    return free;
}

// The first of three consecutive ports that were free a moment ago.
std::uint16_t findFreePorts() {
    for (;;) {
        std::uint16_t port = findFreePort();
        if (port < 65533 && isFree(static_cast<std::uint16_t>(port + 1)) &&
            isFree(static_cast<std::uint16_t>(port + 2))) {
            return port;
        }
    }
}

// The instances of one pool, each in an installation tree of its own; the
// settings file name is unique to the test, and so is the pool's block.
class InstancePoolEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        settingsFile = "Pool" + std::to_string(getpid()) +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cfg";
        blockPath = BLOCK_PREFIX + toHex(settingsFile);
    }

    void TearDown() override {
        instances.clear();
        trees.clear();
        unlink(blockPath.c_str());
    }

    // Starts an instance with the pool's options and waits until its log has the text.
    ChildProcess& start(const std::string& maxInstances, const std::string& awaited,
                        const std::vector<std::string>& extra = {}) {
        ChildProcess& instance = launch(maxInstances, extra);
        EXPECT_TRUE(waitForFileText(logPath(trees.size() - 1), awaited)) << readLog(trees.size() - 1);
        return instance;
    }

    ChildProcess& launch(const std::string& maxInstances, const std::vector<std::string>& extra = {}) {
        trees.push_back(std::make_unique<InstallationTree>());
        std::vector<std::string> arguments = {"--run",
                                              "--no-update",
                                              "--loopback-only",
                                              "--max-instances=" + maxInstances,
                                              "--settings-file=" + settingsFile,
                                              "--port=" + std::to_string(basePort)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        instances.push_back(trees.back()->start("VeltraneServer", arguments));
        return *instances.back();
    }

    std::string logPath(std::size_t index) const {
        return trees[index]->path("Logs/" + settingsFile.substr(0, settingsFile.size() - 4) + ".log");
    }
    std::string readLog(std::size_t index) const {
        return trees[index]->readFile("Logs/" + settingsFile.substr(0, settingsFile.size() - 4) + ".log");
    }
    // Straight from the process identifiers of the block's bytes.
    bool blockHoldsPid(std::uint32_t pid) const {
        std::FILE* file = std::fopen(blockPath.c_str(), "rb");
        if (file == nullptr) {
            return false;
        }
        std::uint32_t pids[32] = {};
        bool read = std::fseek(file, 32, SEEK_SET) == 0 && std::fread(pids, sizeof(pids), 1, file) == 1;
        std::fclose(file);
        return read && std::find(std::begin(pids), std::end(pids), pid) != std::end(pids);
    }
    std::string usingPort(unsigned int slot) const {
        return "Using port " + std::to_string(basePort + slot) + "...";
    }

    std::uint16_t basePort = findFreePorts();
    std::string settingsFile;
    std::string blockPath;
    std::vector<std::unique_ptr<InstallationTree>> trees;
    std::vector<std::unique_ptr<ChildProcess>> instances;
};

TEST_F(InstancePoolEndToEndTest, InstancesTakeConsecutivePortsAndACrashedOnesSlotIsTakenAgain) {
    start("3", usingPort(0));
    ChildProcess& second = start("3", usingPort(1));
    ASSERT_TRUE(waitForFileText(logPath(1), "Lobby entered.")) << readLog(1);
    EXPECT_TRUE(exists(blockPath));

    second.signal(SIGKILL);
    second.wait();
    start("3", usingPort(1));
    ASSERT_TRUE(waitForFileText(logPath(2), "Lobby entered.")) << readLog(2);
    EXPECT_TRUE(instances[0]->isRunning());
}

TEST_F(InstancePoolEndToEndTest, InstancesStartedTogetherTakeDifferentSlots) {
    launch("2");
    launch("2");
    for (std::size_t index : {0u, 1u}) {
        ASSERT_TRUE(waitForFileText(logPath(index), "Lobby entered.")) << readLog(index);
    }
    bool firstHasSlot0 = readLog(0).find(usingPort(0)) != std::string::npos;
    EXPECT_NE(readLog(firstHasSlot0 ? 1 : 0).find(usingPort(1)), std::string::npos)
        << readLog(0) << readLog(1);
    EXPECT_NE(readLog(firstHasSlot0 ? 0 : 1).find(usingPort(0)), std::string::npos)
        << readLog(0) << readLog(1);
}

TEST_F(InstancePoolEndToEndTest, ABadStartEndsThroughTheHandlerAndLeavesThePoolUsable) {
    struct Case {
        std::string maxInstances;
        std::string message;
    };
    for (const Case& each : std::vector<Case>{{"abc", "Casting of \"abc\" failed."},
                                              {"33", "Error: Highest supported max-instances is 32"}}) {
        SCOPED_TRACE(each.maxInstances);
        EXPECT_EQ(start(each.maxInstances, each.message).wait(), 1);
    }

    ChildProcess& failed = start("2", "Casting of \"abc\" failed.", {"--port=abc"});
    EXPECT_EQ(failed.wait(), 1);
    EXPECT_FALSE(blockHoldsPid(static_cast<std::uint32_t>(failed.getPid())));
    EXPECT_TRUE(trees[2]->exists("Logs/VeltraneServer.error.log"));

    // Both slots are free again: the failed instances kept none.
    start("2", usingPort(0));
    start("2", usingPort(1));
}

TEST_F(InstancePoolEndToEndTest, TheLastInstanceOfAPoolRemovesItsBlock) {
    ChildProcess& first = start("2", "Lobby entered.");
    const std::uint16_t takenPort = static_cast<std::uint16_t>(basePort + 1);
    LoopbackListener occupant(takenPort);
    // The first still runs, so the block stays when its neighbour fails.
    EXPECT_EQ(start("2", "Could not initialize server.").wait(), 0);
    EXPECT_TRUE(exists(blockPath));

    first.signal(SIGKILL);
    first.wait();
    EXPECT_EQ(start("2", "Could not initialize server.", {"--port=" + std::to_string(takenPort)}).wait(), 0);
    EXPECT_FALSE(exists(blockPath));
}

}  // namespace
}  // namespace veltrane::test
