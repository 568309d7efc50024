/*
 * Runs a real server on a loopback port and checks what makes it leave RUNNING and what its
 * clients then receive. A test parses its options first, calls init, passes until RUNNING, and
 * then hands in messages or elapsed time through pass before reading the state. The server, its
 * listener and the logger share singletons, so the fixture sets them up before each test and
 * destroys them afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Network/TCPServer.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Support/BuildPaths.h"
#include "Support/FrameClient.h"
#include "Support/InstallationTree.h"
#include "Support/PingPeer.h"
#include "Support/TestLock.h"
#include "Veltrane/Server/Core/Server.h"
#include "Veltrane/Server/Core/WorldSettings.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/SettingsSchema.h"
#include "Veltrane/Shared/Core/Version.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::server::core {
namespace {

using nuvra::core::Singleton;
using shared::core::MessageType;
using test::FrameClient;

constexpr std::chrono::seconds PATIENCE{10};

// The server of one test on a port of its own, with the options of the
// command line given; each pass is driven by the test with its elapsed time.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The logger writes into a list owned by the fixture, so TearDown has to detach it before
        // that list is destroyed.
        Singleton<nuvra::core::Logger>::getInstance().setOutputList(&log);
        Singleton<nuvra::core::StringManager>::getInstance().setFromFile(
            test::sourcePath("Data/Languages/English.lng"), nullptr);
        shared::core::registerGeneralSettings();
        registerWorldSettings();
    }

    void TearDown() override {
        Singleton<nuvra::core::Logger>::getInstance().setOutputList(nullptr);
        // The Server is a local variable of the test body and is already gone here. Destroying the
        // singletons keeps the world, the options and the outdated flag from reaching the next
        // test.
        nuvra::core::SingletonManager::getInstance().destroyAll();
    }

    // The argument vector points into the strings of options, which is why the port is appended
    // before the first pointer is taken: a later push_back could move the strings and leave the
    // pointers dangling.
    void parseOptions(std::vector<std::string> options) {
        auto& arguments = Singleton<nuvra::system::ArgumentManager>::getInstance();
        for (const char* name : {"loopback-only", "max-instances", "no-dedicated", "port"}) {
            arguments.addOption(name, "", "", false);
        }
        options.push_back("--port=" + std::to_string(port));
        std::vector<char*> argv = {const_cast<char*>("VeltraneServer")};
        for (std::string& option : options) {
            argv.push_back(option.data());
        }
        arguments.setArguments(static_cast<int>(argv.size()), argv.data());
        arguments.set();
    }

    // Messages are handled before time advances, so a frame that has already arrived counts before
    // a timeout in the same pass.
    void pass(Server& server, unsigned int elapsed = 0) {
        server.communicate();
        server.update(elapsed);
    }

    // Passes until the server is in the state; false when it does not get there in time.
    bool passUntil(Server& server, unsigned int state) {
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        // These passes carry an elapsed time of 0, so however long the real wait takes, it uses up
        // none of the server's own time limits. The tests can therefore count from zero once
        // RUNNING is reached.
        while (server.getState() != state && std::chrono::steady_clock::now() < deadline) {
            pass(server);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return server.getState() == state;
    }

    // A client whose connection the running server has taken in.
    std::unique_ptr<FrameClient> connectClient(Server& server) {
        auto client = std::make_unique<FrameClient>("127.0.0.1", port);
        // The probe connects after the client, so its answered ping shows that the listener has
        // got past the client's connection. The ping is answered without a pass; the pass
        // afterwards lets the server handle what the connections have queued.
        test::PingPeer probe("127.0.0.1", port);
        EXPECT_TRUE(probe.isAnswered());
        pass(server);
        return client;
    }

    // Counts lines that contain the text, so a line with two occurrences still counts once.
    std::size_t countLines(const std::string& text) const {
        std::list<std::string> lines = Singleton<nuvra::core::Logger>::getInstance().copyOutputList();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::uint16_t port = test::findFreePort();
    std::list<std::string> log;
};

TEST_F(ServerTest, AFailureOfTheListenerWhileRunningEndsTheServerInOrder) {
    parseOptions({"--loopback-only"});
    Server server;
    server.init();
    ASSERT_TRUE(passUntil(server, Server::RUNNING));
    EXPECT_EQ(server.getPort(), port);
    EXPECT_EQ(Singleton<shared::world::World>::getInstance().getPlayerCount(), 1u);
    std::unique_ptr<FrameClient> client = connectClient(server);

    // Posts the failure into the server's own queue, as no real listener error is needed. It takes
    // effect in the next pass, which only moves the state to QUITTING; IDLE is reached through
    // quit.
    Singleton<nuvra::network::TCPServer>::getInstance().post(MessageType::ServerFailed,
                                                             nuvra::network::TCPCommunicator::ANY_CONNECTION);
    pass(server);
    EXPECT_EQ(server.getState(), Server::QUITTING);
    EXPECT_EQ(countLines("Could not initialize server."), 1u);

    server.quit();
    EXPECT_EQ(server.getState(), Server::IDLE);
    // The client has read nothing until now, so this also shows that a connection that never
    // joined got no frame before the shutdown notice.
    std::optional<test::Frame> notice = client->receive();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->type, MessageType::Disconnect);
    EXPECT_EQ(notice->payload, test::text("lServerInfo") + test::text("lServerShutDown"));
    EXPECT_TRUE(client->waitForEnd());
    EXPECT_FALSE(FrameClient::canConnect("127.0.0.1", port));
    EXPECT_EQ(Singleton<shared::world::World>::getInstance().getPlayerCount(), 0u);
}

TEST_F(ServerTest, AHostingServerEndsWhenNobodyConnectsInTime) {
    struct Case {
        const char* name;
        bool clientConnects;
        unsigned int elapsedBeforeQuitting;
    };
    // The registration of the hosting server takes the registry's server slot.
    test::TestLock lock("VeltraneProcessControl");
    for (const Case& c : {Case{"nobody", false, 5000}, Case{"a client", true, 0}}) {
        SCOPED_TRACE(c.name);
        parseOptions({"--loopback-only", "--no-dedicated"});
        Server server;
        server.init();
        ASSERT_TRUE(passUntil(server, Server::RUNNING));
        std::unique_ptr<FrameClient> client = c.clientConnects ? connectClient(server) : nullptr;
        // With nobody connected, 4999 keeps the server running and 1 more makes 5000, which ends
        // it, so the limit itself already counts. A mere connection without a join lifts the
        // limit, even for the 1000000 that follow.
        pass(server, 4999);
        EXPECT_EQ(server.getState(), Server::RUNNING);
        pass(server, 1);
        EXPECT_EQ(server.getState(), c.clientConnects ? Server::RUNNING : Server::QUITTING);
        pass(server, 1000000);
        EXPECT_EQ(server.getState(), c.clientConnects ? Server::RUNNING : Server::QUITTING);
        // The next case binds the same port, so this server has to release it first.
        server.quit();
    }
}

TEST_F(ServerTest, AnOutdatedVersionEndsTheServerOnlyInTheLobby) {
    parseOptions({"--loopback-only"});
    Server server;
    server.init();
    ASSERT_TRUE(passUntil(server, Server::RUNNING));
    std::unique_ptr<FrameClient> client = connectClient(server);
    shared::world::World& world = Singleton<shared::world::World>::getInstance();
    Singleton<shared::core::Version>::getInstance().setOutdated(true);

    // Turn 3 stands for a game in progress and turn 0 for the lobby. The flag stays set
    // throughout, so the server notices it in the first lobby pass without being told again.
    world.setTurn(3);
    pass(server);
    EXPECT_EQ(server.getState(), Server::RUNNING);
    world.setTurn(0);
    pass(server);
    EXPECT_EQ(server.getState(), Server::QUITTING);
    EXPECT_EQ(countLines(Singleton<nuvra::core::StringManager>::getInstance().get("lOutdatedVersion")), 1u);
    std::optional<test::Frame> message = client->receive();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->type, MessageType::OutdatedVersion);
    EXPECT_EQ(message->payload, "");
    server.quit();
}

TEST_F(ServerTest, AClientWithoutAPlayerThatLeavesFreesItsSlot) {
    for (MessageType::Type leaving : {MessageType::ConnectionLost, MessageType::Disconnect}) {
        SCOPED_TRACE(leaving);
        parseOptions({"--loopback-only"});
        Server server;
        server.init();
        ASSERT_TRUE(passUntil(server, Server::RUNNING));
        std::vector<std::unique_ptr<FrameClient>> clients;
        // Fills every slot, so the peer that connects next gets no pong until one of these clients
        // is gone.
        for (unsigned int slot = 0; slot < Server::CONNECTION_SLOTS; ++slot) {
            clients.push_back(std::make_unique<FrameClient>("127.0.0.1", port));
        }
        test::PingPeer waiting("127.0.0.1", port);
        waiting.sendPing();
        EXPECT_FALSE(waiting.receivesPong(std::chrono::milliseconds(300)));
        if (leaving == MessageType::Disconnect) {
            clients.front()->send(MessageType::Disconnect);
        } else {
            clients.front()->close();
        }
        auto deadline = std::chrono::steady_clock::now() + PATIENCE;
        bool answered = false;
        // The slot is freed only when the server handles the departure, so each round makes a pass
        // before it waits briefly for the pong.
        while (!answered && std::chrono::steady_clock::now() < deadline) {
            pass(server);
            answered = waiting.receivesPong(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(answered);
        if (leaving == MessageType::Disconnect) {
            // After a Disconnect frame the client's socket is still open, and the server has to
            // end the connection. In the other case the client has closed it already.
            EXPECT_TRUE(clients.front()->waitForEnd());
        }
        server.quit();
    }
}

}  // namespace
}  // namespace veltrane::server::core
