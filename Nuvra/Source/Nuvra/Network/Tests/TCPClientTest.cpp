/*
 * Runs the process-wide TCPClient against local listeners and raw peers, and judges it by the
 * messages it queues, by its connection queries and by what the peer reads. Network work goes on
 * in the background, so a test waits for the next message with expectNext and then shows with
 * expectNothingMore that no other follows. connectTo takes the Connected message itself; otherwise
 * a later expectNext would meet it first. All singletons are destroyed after each test, so the
 * next one starts with a new client.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "LogCapture.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Network/MessageType.h"
#include "Nuvra/Network/TCPClient.h"
#include "Polling.h"
#include "RawPeer.h"
#include "ThreadCount.h"

namespace nuvra::network::test {
namespace {

using std::chrono::milliseconds;

constexpr unsigned int ANY = TCPCommunicator::ANY_CONNECTION;
// How long silence has to last before it counts as "no message" or "no connection". Each such
// check costs this full time when it succeeds.
constexpr milliseconds QUIET{300};

class TCPClientTest : public ::testing::Test {
protected:
    // A destructor body runs before the members are destroyed, so the log capture outlives the
    // client.
    ~TCPClientTest() override { core::SingletonManager::getInstance().destroyAll(); }

    // Fetched again on each call, because a kept reference would dangle once a test calls
    // destroyAll itself.
    static TCPClient& client() { return core::Singleton<TCPClient>::getInstance(); }

    // The next message, which must be of that type and sender.
    static void expectNext(unsigned short type, unsigned int sender) {
        std::optional<NetworkMessage> message = waitForMessage(client(), ANY);
        // A fatal failure leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(message.has_value()) << "no message of type " << type;
        EXPECT_EQ(type, message->getType());
        EXPECT_EQ(sender, message->getSenderID());
    }

    static void expectNothingMore(milliseconds wait = QUIET) {
        std::optional<NetworkMessage> message = waitForMessage(client(), ANY, wait);
        // The streamed text is evaluated only if the check fails, which is when there is a message
        // to dereference.
        EXPECT_FALSE(message.has_value())
            << "type " << message->getType() << " from " << message->getSenderID();
    }

    // A connection to the listener, up and with its Connected message taken.
    static std::unique_ptr<RawPeer> connectTo(RawListener& listener, unsigned int connectionID) {
        client().connect("127.0.0.1", listener.getPort(), connectionID);
        std::unique_ptr<RawPeer> peer = listener.accept();
        expectNext(MessageType::Connected, connectionID);
        return peer;
    }

    LogCapture log;
};

TEST_F(TCPClientTest, ConnectionIsConnectingRightAfterConnect) {
    EXPECT_FALSE(client().isConnecting(3));
    EXPECT_FALSE(client().isConnected(3));
    client().connect("127.0.0.1", findRefusedPort(), 3);
    // The refusal cannot race with this check: the connection counts as connecting until its
    // ConnectionLost message is taken, and nothing is taken here.
    EXPECT_TRUE(client().isConnecting(3));
    EXPECT_FALSE(client().isConnected(3));
}

TEST_F(TCPClientTest, ConnectGrowsTheTableAndQueriesDoNot) {
    RawListener listener;
    auto peer = connectTo(listener, 12);
    EXPECT_TRUE(client().isConnected(12));
    EXPECT_FALSE(client().isConnected(100));
    EXPECT_FALSE(client().isConnecting(100));
    // Moving to 99 is refused while the table is no longer than 13.
    client().changeConnectionID(12, 99);
    // Had the queries for 100 grown the table to 101 entries, 99 would be a valid identifier and
    // no warning would be counted.
    EXPECT_EQ(1u, log.count(": Warning: Invalid connection ID."));
    EXPECT_TRUE(client().isConnected(12));
}

TEST_F(TCPClientTest, ConnectionCarriesFramesBothWays) {
    RawListener listener;
    client().connect("localhost", listener.getPort(), 5);
    std::unique_ptr<RawPeer> peer = listener.accept();
    ASSERT_NE(nullptr, peer);
    // Sent before the client's Connected message is taken, yet that message has to come out ahead
    // of this frame.
    peer->sendFrame(30, "hello");
    expectNext(MessageType::Connected, 5);
    std::optional<NetworkMessage> greeting = waitForMessage(client(), 5);
    ASSERT_TRUE(greeting.has_value());
    EXPECT_EQ(30, greeting->getType());
    EXPECT_EQ(5u, greeting->getSenderID());
    EXPECT_EQ("hello", greeting->getData());

    client().sendMessage(9, core::Packet("abc"), 5);
    // A frame has two bytes of length, two of type and then the payload, so "abc" takes 7 bytes
    // and "de" takes 6.
    EXPECT_EQ(encodeFrame(9, "abc"), peer->readBytes(7));
    client().sendMessage(NetworkMessage(10, core::Packet("de"), 5, ANY));
    EXPECT_EQ(encodeFrame(10, "de"), peer->readBytes(6));
    // The host comes back as the name given to connect, not as the address it was resolved to.
    EXPECT_EQ("localhost", client().getRemoteHost(5));
    EXPECT_EQ(listener.getPort(), client().getRemotePort(5));
    EXPECT_EQ(peer->getRemotePort(), client().getLocalPort(5));
}

TEST_F(TCPClientTest, RefusedPortGivesOneConnectionLostWithoutALogLine) {
    client().connect("127.0.0.1", findRefusedPort(), 3);
    std::this_thread::sleep_for(QUIET);
    // By now the port has had time to refuse, but the state seen by the caller changes only when
    // the message is taken.
    EXPECT_TRUE(client().isConnecting(3));
    EXPECT_FALSE(client().isConnected(3));
    expectNext(MessageType::ConnectionLost, 3);
    EXPECT_FALSE(client().isConnecting(3));
    EXPECT_FALSE(client().isConnected(3));
    expectNothingMore();
    EXPECT_EQ(0u, log.getLines().size());
}

TEST_F(TCPClientTest, HostThatCannotBeLookedUpGivesAWarningAndConnectionLost) {
    struct Case {
        std::string host;
        std::string function;
        std::string warning;
    };
    // The first host fails in the lookup, the second before any lookup starts; both must end in
    // the same single ConnectionLost.
    for (const Case& test : {Case{"no-such-host.invalid", "TCPClient::handleResolve(", ": Warning: "},
                             Case{"", "TCPClient::connect(", ": Warning: Empty host name."}}) {
        SCOPED_TRACE(test.host);
        LogCapture caseLog;
        RawListener listener;
        client().connect(test.host, listener.getPort(), 1);
        expectNext(MessageType::ConnectionLost, 1);
        expectNothingMore();
        // The two counts together mean that the one warning logged is the expected one from the
        // expected function.
        EXPECT_EQ(1u, caseLog.count(": Warning: "));
        EXPECT_EQ(1u, caseLog.count(test.function, test.warning));
        EXPECT_EQ(nullptr, listener.accept(QUIET));
    }
}

TEST_F(TCPClientTest, ConnectWithATakenIdentifierClosesTheOldConnectionSilently) {
    RawListener listener;
    auto old = connectTo(listener, 2);
    client().connect("127.0.0.1", listener.getPort(), 2);
    EXPECT_TRUE(old->readsEndOfStream());
    auto replacement = listener.accept();
    EXPECT_NE(nullptr, replacement);
    // Connected being the first message shows that no ConnectionLost was queued for the connection
    // that was replaced.
    expectNext(MessageType::Connected, 2);
    expectNothingMore();
}

TEST_F(TCPClientTest, DisconnectRightAfterConnectQueuesNothing) {
    RawListener listener;
    client().connect("127.0.0.1", listener.getPort(), 2);
    client().disconnect(2);
    expectNothingMore(milliseconds(1000));
    EXPECT_FALSE(client().isConnecting(2));
}

TEST_F(TCPClientTest, CompletionsOfAReplacedAttemptAreDropped) {
    RawListener listener;
    client().connect("127.0.0.1", findRefusedPort(), 2);
    client().connect("127.0.0.1", listener.getPort(), 2);
    // The refused attempt used the same identifier, so a completion that was not dropped would
    // show up as a ConnectionLost for 2.
    expectNext(MessageType::Connected, 2);
    expectNothingMore();
    EXPECT_TRUE(client().isConnected(2));
}

TEST_F(TCPClientTest, ReconnectRepeatsTheConnectOfExistingConnections) {
    RawListener listener;
    auto zero = connectTo(listener, 0);
    auto one = connectTo(listener, 1);
    client().reconnect(1);
    EXPECT_TRUE(one->readsEndOfStream());
    one = listener.accept();
    expectNext(MessageType::Connected, 1);

    // Here -1 reconnects both existing connections, while the call above touched only connection
    // 1.
    client().reconnect(-1);
    EXPECT_TRUE(zero->readsEndOfStream());
    EXPECT_TRUE(one->readsEndOfStream());
    auto newZero = listener.accept();
    auto newOne = listener.accept();
    EXPECT_NE(nullptr, newOne);
    // The two connects race; each reports once.
    std::set<unsigned int> reconnected;
    for (int index = 0; index < 2; ++index) {
        std::optional<NetworkMessage> message = waitForMessage(client(), ANY);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(MessageType::Connected, message->getType());
        reconnected.insert(message->getSenderID());
    }
    // A connection that reported twice would leave a set of one element and fail here.
    EXPECT_EQ(reconnected, (std::set<unsigned int>{0, 1}));

    // Identifier 5 was never connected, so there is no earlier connect to repeat and the listener
    // sees nobody.
    client().reconnect(5);
    EXPECT_EQ(nullptr, listener.accept(QUIET));
    expectNothingMore();
}

TEST_F(TCPClientTest, PeerThatClosesGivesOneConnectionLost) {
    RawListener listener;
    auto peer = connectTo(listener, 4);
    peer->close();
    expectNext(MessageType::ConnectionLost, 4);
    expectNothingMore();
    EXPECT_FALSE(client().isConnecting(4));
}

TEST_F(TCPClientTest, PeerThatResetsAtOnceGivesConnectionLost) {
    RawListener listener;
    client().connect("127.0.0.1", listener.getPort(), 4);
    listener.accept()->reset();
    std::optional<NetworkMessage> lost;
    // The reset may arrive before or after the client reports the connection as up, so a Connected
    // message is allowed but not required. The loop also ends when no message comes.
    while ((lost = waitForMessage(client(), 4)) && *lost == MessageType::Connected) {
    }
    ASSERT_TRUE(lost.has_value());
    EXPECT_EQ(MessageType::ConnectionLost, lost->getType());
}

TEST_F(TCPClientTest, AllConnectionsShareOneNetworkThread) {
    RawListener listener;
    auto first = connectTo(listener, 0);
    // Counted once the first connection is up, so the network thread is already included.
    std::size_t threads = countThreads();
    auto second = connectTo(listener, 1);
    EXPECT_EQ(threads, countThreads());
}

TEST_F(TCPClientTest, DestroyingTheClientClosesItsConnectionsAndEndsItsThread) {
    RawListener listener;
    auto first = connectTo(listener, 0);
    auto second = connectTo(listener, 1);
    std::size_t threads = countThreads();
    core::SingletonManager::getInstance().destroyAll();
    EXPECT_TRUE(first->readsEndOfStream());
    EXPECT_TRUE(second->readsEndOfStream());
    // destroyAll ends more than the client, so the count only has to fall, not to fall by exactly
    // one.
    EXPECT_LT(countThreads(), threads);
}

TEST_F(TCPClientTest, ConnectAfterQuitStartsANewThread) {
    RawListener listener;
    auto first = connectTo(listener, 0);
    std::size_t threads = countThreads();
    client().quit();
    EXPECT_TRUE(first->readsEndOfStream());
    // Checked without polling, so quit must have joined the thread before it returned.
    EXPECT_EQ(threads - 1, countThreads());
    auto second = connectTo(listener, 0);
    EXPECT_EQ(threads, countThreads());
    client().sendMessage(9, core::Packet(), 0);
    // An empty packet still makes a frame of four bytes, which shows that the new thread really
    // writes.
    EXPECT_EQ(encodeFrame(9), second->readBytes(4));
}

}  // namespace
}  // namespace nuvra::network::test
