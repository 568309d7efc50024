/*
 * Starts real server processes and checks over loopback sockets which connections they take and
 * how they fare when a port, the hosting slot or the master server is taken or absent. Apart from
 * runs that must fail to start, a test waits for "Lobby entered." in the log before it connects.
 * Tests whose server may reach the master-server port hold the "master-port" lock, and those with
 * hosting servers hold "VeltraneProcessControl". A lock is declared before its servers, so it is
 * released only after they are destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "ServerUnderTest.h"
#include "Support/FrameClient.h"
#include "Support/LoopbackListener.h"
#include "Support/PingPeer.h"
#include "Support/TestLock.h"

namespace veltrane::test {
namespace {

using namespace std::chrono_literals;

// Where tests listen in the master server's place, or make sure that nobody does.
constexpr std::uint16_t MASTER_SERVER_PORT = 5120;
// How long nothing may arrive before a test believes that nothing will, and how long a server gets
// to show a late failure.
constexpr std::chrono::milliseconds SILENCE = 1s;

std::vector<std::string> loopbackArguments(bool loopbackOnly) {
    return loopbackOnly ? std::vector<std::string>{"--loopback-only"} : std::vector<std::string>{};
}

TEST(ServerListenerTest, ListensOnTheLoopbackDeviceOnlyWhenAskedTo) {
    for (bool loopbackOnly : {true, false}) {
        SCOPED_TRACE(loopbackOnly ? "loopback only" : "every address");
        // A server that is not loopback-only connects to the master-server
        // port; it must not meet another test's master server there.
        std::optional<TestLock> lock;
        if (!loopbackOnly) {
            lock.emplace("master-port");
        }
        ServerUnderTest server(loopbackArguments(loopbackOnly));
        ASSERT_TRUE(server.waitForLog("Lobby entered.\n")) << server.readLog();
        EXPECT_NE(server.readLog().find("Using port " + std::to_string(server.getPort()) + "...\n"),
                  std::string::npos);
        EXPECT_TRUE(PingPeer("127.0.0.1", server.getPort()).isAnswered());
        if (loopbackOnly) {
            EXPECT_FALSE(FrameClient::canConnect("127.0.0.2", server.getPort()));
        } else {
            EXPECT_TRUE(PingPeer("127.0.0.2", server.getPort()).isAnswered());
        }
    }
}

TEST(ServerListenerTest, TenClientsTakeEverySlotUntilOneLeaves) {
    ServerUnderTest server({"--loopback-only"});
    ASSERT_TRUE(server.waitForLog("Lobby entered.\n")) << server.readLog();
    std::vector<std::unique_ptr<PingPeer>> clients;
    // Each client must be answered before the next one connects, so all ten slots are known to be
    // taken when the eleventh arrives.
    for (int index = 0; index < 10; ++index) {
        clients.push_back(std::make_unique<PingPeer>("127.0.0.1", server.getPort()));
        ASSERT_TRUE(clients.back()->isAnswered()) << index;
    }
    PingPeer eleventh("127.0.0.1", server.getPort());
    // The ping is sent only once. The pong awaited after the first client has closed answers this
    // same ping, which shows that a surplus connection waits for a slot and is not turned away.
    eleventh.sendPing();
    EXPECT_FALSE(eleventh.receivesPong(SILENCE));
    for (auto& client : clients) {
        EXPECT_TRUE(client->isAnswered());
    }
    clients.front()->close();
    EXPECT_TRUE(eleventh.receivesPong());
    EXPECT_TRUE(clients.back()->isAnswered());
}

TEST(ServerListenerTest, APortInUseEndsTheServerInOrder) {
    std::uint16_t port = findFreePort();
    LoopbackListener holder(port);
    ServerUnderTest server({"--loopback-only", "--port=" + std::to_string(port)});
    // A failed bind still leads to exit status 0 and, as checked below, to a written settings
    // file.
    ASSERT_EQ(server.wait(), 0) << server.readLog();
    std::string log = server.readLog();
    std::size_t warning = log.find("networkThreadMain(): Warning: bind: Address already in use");
    EXPECT_NE(warning, std::string::npos) << log;
    EXPECT_GT(log.find("Could not initialize server.\n"), warning) << log;
    EXPECT_EQ(log.find("Lobby entered."), std::string::npos) << log;
    EXPECT_NE(server.readSettings().find("wSize = 5\n"), std::string::npos);

    // The new connection must arrive at the holder, which shows that the server did not take the
    // port over.
    FrameClient client("127.0.0.1", port);
    EXPECT_TRUE(holder.accept(5s));
}

TEST(ServerListenerTest, TheFirstConnectionKeepsAHostingServerForGood) {
    // A hosting server takes the process registry's one server slot.
    TestLock lock("VeltraneProcessControl");
    ServerUnderTest server({"--no-dedicated", "--loopback-only"});
    ASSERT_TRUE(server.waitForLog("Lobby entered.\n")) << server.readLog();
    // At once: on a loaded machine the start-up alone can use up most of the
    // five seconds a hosting server waits for its host.
    auto lobbyEntered = std::chrono::steady_clock::now();
    {
        // The host lives only in this block: it is answered, stays until two seconds after the
        // lobby was entered and is then destroyed.
        PingPeer host("127.0.0.1", server.getPort());
        EXPECT_TRUE(host.isAnswered());
        std::this_thread::sleep_until(lobbyEntered + 2s);
    }
    // Ten seconds are twice the time a hosting server waits for its host, and nobody was connected
    // for about the last eight. A server that still counted would be gone by now.
    std::this_thread::sleep_until(lobbyEntered + 10s);
    EXPECT_TRUE(PingPeer("127.0.0.1", server.getPort()).isAnswered());
    EXPECT_TRUE(server.getProcess().isRunning());
}

TEST(ServerListenerTest, ASecondHostingServerIsRefusedAndEndsInOrder) {
    TestLock lock("VeltraneProcessControl");
    // A hosting server nobody connects to ends five seconds after its start,
    // and on a loaded machine its start-up alone can use them up: the first
    // one is held by a connection as soon as it listens, and started again
    // when it was already gone.
    std::unique_ptr<ServerUnderTest> held;
    std::unique_ptr<FrameClient> holder;
    // Ends with the first connection that succeeds; a failed one leaves the holder null, and after
    // three the assertion below fails the test.
    for (int attempt = 0; attempt < 3 && !holder; ++attempt) {
        held = std::make_unique<ServerUnderTest>(std::vector<std::string>{"--no-dedicated", "--loopback-only"});
        ASSERT_TRUE(held->waitForLog("Lobby entered.\n")) << held->readLog();
        try {
            holder = std::make_unique<FrameClient>("127.0.0.1", held->getPort());
        } catch (const std::exception&) {
            // The server that quit is waited for before the next attempt replaces it, so that two
            // hosting servers do not compete for the one slot.
            held->wait();
        }
    }
    ASSERT_TRUE(holder);
    ServerUnderTest& first = *held;
    ServerUnderTest second({"--no-dedicated", "--loopback-only"});
    ASSERT_EQ(second.wait(), 0) << second.readLog();
    std::string log = second.readLog();
    EXPECT_NE(log.find("] Maximum number of servers running.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Quit.\n"), std::string::npos) << log;
    // The refused server must not be listening on its port, while the first one, kept by the
    // holder's open connection, still answers.
    EXPECT_FALSE(FrameClient::canConnect("127.0.0.1", second.getPort()));
    EXPECT_TRUE(PingPeer("127.0.0.1", first.getPort()).isAnswered());
}

TEST(ServerListenerTest, ADedicatedServerConnectsToTheMasterServerOnce) {
    TestLock lock("master-port");
    LoopbackListener masterServer(MASTER_SERVER_PORT);
    ServerUnderTest server({});
    ASSERT_TRUE(server.waitForLog("Lobby entered.\n")) << server.readLog();
    EXPECT_TRUE(masterServer.accept(5s));
    EXPECT_TRUE(PingPeer("127.0.0.1", server.getPort()).isAnswered());
    // The first connection was taken above; another one within this second would mean that the
    // server connects again.
    EXPECT_FALSE(masterServer.accept(SILENCE));
    EXPECT_EQ(masterServer.getAcceptedCount(), 1u);
}

TEST(ServerListenerTest, KeepsServingClientsBesideTheStandInMasterServer) {
    TestLock lock("master-port");
    InstallationTree masterTree({"VeltraneMaster"});
    std::string accounts = "--accounts-file=" + masterTree.path("Config/Accounts.txt");
    // A dedicated server logs in with an account of its own; a refused log-in ends it.
    std::unique_ptr<ChildProcess> adding =
        masterTree.start("VeltraneMaster", {accounts, "--add-account=Host"}, {}, "secret pass\n");
    ASSERT_EQ(adding->wait(), 0) << adding->getStandardOutput();
    std::string hash = adding->getStandardOutput();
    // Keeps only the last line of the output, which holds the hash: "one\ntwo\n" first loses its
    // trailing newline and then everything up to the last one left, giving "two". With a single
    // line find_last_of gives npos, npos + 1 is 0 and nothing is erased.
    hash.erase(hash.find_last_not_of('\n') + 1);
    hash.erase(0, hash.find_last_of('\n') + 1);
    std::unique_ptr<ChildProcess> masterServer = masterTree.start("VeltraneMaster", {accounts});
    ASSERT_TRUE(masterServer->waitForOutput("Listening on 127.0.0.1:5120."))
        << masterServer->getStandardOutput() << masterServer->getStandardError();
    ServerUnderTest server({"--account-name=Host", "--account-password=" + hash});
    ASSERT_TRUE(server.waitForLog("Lobby entered.\n")) << server.readLog();
    // Since a refused log-in ends the server, it gets a second to do so before it is checked to be
    // running.
    std::this_thread::sleep_for(SILENCE);
    ASSERT_TRUE(server.getProcess().isRunning()) << server.readLog();
    EXPECT_TRUE(PingPeer("127.0.0.1", server.getPort()).isAnswered());
    EXPECT_TRUE(server.getProcess().isRunning());
    EXPECT_TRUE(masterServer->isRunning());
}

TEST(ServerListenerTest, AnUnreachableMasterServerIsNoError) {
    TestLock lock("master-port");
    // A listener left on the port would make the master server reachable and the test meaningless,
    // so this is checked before the server starts.
    ASSERT_FALSE(FrameClient::canConnect("127.0.0.1", MASTER_SERVER_PORT));
    ServerUnderTest server({});
    ASSERT_TRUE(server.waitForLog("Complete.\n")) << server.readLog();
    ASSERT_TRUE(server.waitForLog("Lobby entered.\n")) << server.readLog();
    // Gives a failed connection time to do harm before the server is asked for an answer.
    std::this_thread::sleep_for(SILENCE);
    EXPECT_TRUE(PingPeer("127.0.0.1", server.getPort()).isAnswered());
    EXPECT_TRUE(server.getProcess().isRunning());
}

}  // namespace
}  // namespace veltrane::test
