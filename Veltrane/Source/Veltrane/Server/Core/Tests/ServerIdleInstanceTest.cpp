/*
 * Runs one pooled server inside the test process and checks when idling makes it quit. The fixture
 * prepares strings, settings, command line and the pool's shared block, in that order, since the
 * block's name comes from the parsed options. Each test writes the second instance's state
 * straight into the block, starts a Server and hands update() the elapsed times it chooses, so
 * five idle minutes cost no real waiting.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/interprocess/shared_memory_object.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Nuvra/System/SharedMemory.h"
#include "Support/BuildPaths.h"
#include "Support/FrameClient.h"
#include "Support/InstallationTree.h"
#include "Support/PingPeer.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Server/Core/ServerInstancesControl.h"
#include "Veltrane/Server/Core/WorldSettings.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"

namespace veltrane::server::core {
namespace {

using nuvra::core::Singleton;
using test::FrameClient;

// Five minutes in milliseconds, 5 * 60 * 1000. The tests split it into 299999 and 1 to hit the
// exact moment of the decision.
constexpr unsigned int IDLE_TIME = 300000;

// A pooled server of its own pool, driven pass by pass with the elapsed time;
// the test plays the other instance of the pool in the block's slot 1.
class ServerIdleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singleton<nuvra::core::StringManager>::getInstance().setFromFile(
            test::sourcePath("Data/Languages/English.lng"), nullptr);
        shared::core::registerGeneralSettings();
        registerWorldSettings();
        auto& arguments = Singleton<nuvra::system::ArgumentManager>::getInstance();
        for (const char* name : {"loopback-only", "max-instances", "port", "settings-file"}) {
            arguments.addOption(name, "", "", false);
        }
        // The process id and the test's name in the settings file name give this test a pool of
        // its own, so runs side by side do not meet in one block.
        std::vector<std::string> options = {
            "VeltraneServer", "--loopback-only", "--max-instances=2", "--port=" + std::to_string(port),
            "--settings-file=Idle" + std::to_string(getpid()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".cfg"};
        // These pointers lead into the strings of options, which must not grow or move while they
        // are in use.
        std::vector<char*> argv;
        for (std::string& option : options) {
            argv.push_back(option.data());
        }
        arguments.setArguments(static_cast<int>(argv.size()), argv.data());
        arguments.set();
        blockName = ServerInstancesControl::getBlockName();
        block = std::make_unique<nuvra::system::SharedMemory<ServerInstancesControlRecord>>(blockName);
    }

    void TearDown() override {
        // The singletons go first, while the test still holds its own view of the block; then the
        // view is dropped and the name removed, so no shared memory outlives the test.
        nuvra::core::SingletonManager::getInstance().destroyAll();
        block.reset();
        boost::interprocess::shared_memory_object::remove(blockName.c_str());
    }

    void setOtherInstance(std::uint8_t idle) {
        // The parent's id passes for another instance because it belongs to a live process that is
        // not this one.
        block->getData()->processIDs[1] = static_cast<std::uint32_t>(getppid());
        block->getData()->idleFlags[1] = idle;
    }

    void pass(Server& server, unsigned int elapsed = 0) {
        server.communicate();
        server.update(elapsed);
    }

    // Start-up needs repeated passes and real time. They carry an elapsed time of 0, so none of it
    // counts towards the idle time.
    bool passUntilRunning(Server& server) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (server.getState() != Server::RUNNING && std::chrono::steady_clock::now() < deadline) {
            pass(server);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return server.getState() == Server::RUNNING;
    }

    std::uint16_t port = test::findFreePort();
    std::string blockName;
    std::unique_ptr<nuvra::system::SharedMemory<ServerInstancesControlRecord>> block;
};

TEST_F(ServerIdleInstanceTest, ASurplusIdleInstanceEndsAfterFiveIdleMinutes) {
    setOtherInstance(1);
    Server server;
    server.init();
    ASSERT_TRUE(passUntilRunning(server));
    // This client connects but never joins, and neither it nor the ping puts off the end.
    auto client = std::make_unique<FrameClient>("127.0.0.1", port);
    EXPECT_TRUE(test::PingPeer("127.0.0.1", port).isAnswered());
    pass(server, IDLE_TIME - 1);
    EXPECT_EQ(server.getState(), Server::RUNNING);
    pass(server, 1);
    EXPECT_EQ(server.getState(), Server::QUITTING);

    server.quit();
    // The first frame the client reads is the farewell, so the bare connection was sent nothing
    // before it.
    std::optional<test::Frame> notice = client->receive();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->type, shared::core::MessageType::Disconnect);
    EXPECT_EQ(notice->payload, test::text("lServerInfo") + test::text("lServerShutDown"));
}

TEST_F(ServerIdleInstanceTest, TheOnlyIdleInstanceWaitsAnotherFiveMinutes) {
    setOtherInstance(0);
    Server server;
    server.init();
    ASSERT_TRUE(passUntilRunning(server));
    // With slot 1 marked busy, this server is the only idle one when the time is up, and it stays.
    pass(server, IDLE_TIME);
    EXPECT_EQ(server.getState(), Server::RUNNING);
    // The next five minutes find another idle instance.
    setOtherInstance(1);
    // The count has begun again: had it stayed at 300000, this pass would end the server, as slot
    // 1 is idle now.
    pass(server, IDLE_TIME - 1);
    EXPECT_EQ(server.getState(), Server::RUNNING);
    pass(server, 1);
    EXPECT_EQ(server.getState(), Server::QUITTING);
    server.quit();
}

}  // namespace
}  // namespace veltrane::server::core
