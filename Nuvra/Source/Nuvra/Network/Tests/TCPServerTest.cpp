/*
 * Drives a TCPServer through real loopback sockets and checks the messages it queues, the answers
 * its peers get and the lines it logs. The fixture's helpers take the notice that each start or
 * connection must cause, so the queue is in a known state when a test goes on. Peers that connect
 * while every slot is taken wait in the system's backlog, and several tests check which event
 * makes the server accept them. Waits poll with a time limit, since the network side runs on its
 * own thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "Nuvra/Network/MessageType.h"
#include "Nuvra/Network/TCPServer.h"
#include "Polling.h"
#include "RawPeer.h"
#include "Support/FrameClient.h"
#include "Support/PingPeer.h"

namespace nuvra::network {
namespace {

using test::LogCapture;
using veltrane::test::PingPeer;

constexpr unsigned int ANY = TCPCommunicator::ANY_CONNECTION;
// How long a test watches before it accepts that nothing happens. A passing check of this kind
// costs the full half second.
constexpr std::chrono::milliseconds SILENCE{500};

// Polls the server itself: it resumes accepting when a receive lets an
// automatic disconnect empty a slot.
std::optional<NetworkMessage> waitForMessage(TCPServer& server, unsigned int senderID,
                                             std::chrono::milliseconds timeout = test::PATIENCE) {
    std::optional<NetworkMessage> message;
    test::eventually(
        [&] {
            // A message that converts to false means the queue had nothing for this sender, so the
            // poll goes on. When the time runs out the result stays empty.
            if (NetworkMessage received = server.receiveMessage(senderID)) {
                message = received;
            }
            return message.has_value();
        },
        timeout);
    return message;
}

// The log is declared before the server, so it is destroyed after it and still captures what the
// server logs while it goes down.
class TCPServerTest : public ::testing::Test {
protected:
    // Listens on a port of the system's choice and returns it.
    unsigned short start(unsigned int slots, bool loopbackOnly) {
        server.init(0, slots, loopbackOnly);
        // The port is read only after this notice has come, when the network side has finished
        // binding.
        expectNotice(MessageType::ServerStarted, ANY);
        return server.getLocalPort();
    }

    // Takes the next message from any sender, so it checks the order of notices as well as their
    // content. A failed ASSERT leaves only this helper; the calling test runs on.
    void expectNotice(unsigned short type, unsigned int sender) {
        std::optional<NetworkMessage> message = waitForMessage(server, ANY);
        ASSERT_TRUE(message) << "no message of type " << type;
        EXPECT_EQ(message->getType(), type);
        EXPECT_EQ(message->getSenderID(), sender);
    }

    // Returns only once the server has reported the connection, so peers connected one after
    // another get predictable slots.
    std::unique_ptr<PingPeer> connect(unsigned short port, unsigned int expectedSlot) {
        auto peer = std::make_unique<PingPeer>("127.0.0.1", port);
        expectNotice(MessageType::Connected, expectedSlot);
        return peer;
    }

    LogCapture log;
    TCPServer server;
};

TEST_F(TCPServerTest, ListensOnTheChosenAddressesAndTalksFrames) {
    struct Case {
        bool loopbackOnly;
        const char* localAddress;
        bool otherLoopbackAddressAccepted;
    };
    // Both rounds use the same server, which also shows that it can be started again after quit.
    for (const Case& c : {Case{true, "127.0.0.1", false}, Case{false, "0.0.0.0", true}}) {
        SCOPED_TRACE(c.localAddress);
        unsigned short port = start(10, c.loopbackOnly);
        EXPECT_NE(port, 0);
        EXPECT_EQ(server.getLocalAddress(), c.localAddress);

        test::RawPeer peer(port);
        expectNotice(MessageType::Connected, 0);
        // The server answers a ping by itself: the pong comes without a receive call, and the next
        // message taken from slot 0 is the 42, not the ping.
        peer.sendFrame(MessageType::Ping);
        std::optional<test::Frame> pong = peer.readFrame();
        ASSERT_TRUE(pong);
        EXPECT_EQ(pong->type, MessageType::Pong);
        peer.sendFrame(42, "abc");
        std::optional<NetworkMessage> received = waitForMessage(server, 0);
        ASSERT_TRUE(received);
        EXPECT_EQ(received->getType(), 42);
        server.sendMessage(43, core::Packet("xyz"), 0);
        std::optional<test::Frame> sent = peer.readFrame();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->type, 43);
        EXPECT_EQ(sent->payload, "xyz");

        EXPECT_EQ(veltrane::test::FrameClient::canConnect("127.0.0.2", port), c.otherLoopbackAddressAccepted);
        server.quit();
    }
}

TEST_F(TCPServerTest, TakesTheLowestEmptySlotAndWaitsWhileEverySlotIsTaken) {
    unsigned short port = start(3, false);
    std::vector<std::unique_ptr<PingPeer>> peers;
    for (unsigned int slot = 0; slot < 3; ++slot) {
        peers.push_back(connect(port, slot));
    }
    // The counts fit a listing of the whole table after each accept: slot 0 is taken in all three,
    // slot 2 is still empty in the first two.
    EXPECT_EQ(log.count("TCPServer accept: 127.0.0.1"), 3u);
    EXPECT_EQ(log.count("TCPServer connection slot 0: taken."), 3u);
    EXPECT_EQ(log.count("TCPServer connection slot 2: empty."), 2u);
    // The system completes the connection, but nobody reads it yet.
    PingPeer waiting("127.0.0.1", port);
    waiting.sendPing();
    EXPECT_FALSE(waiting.receivesPong(SILENCE));
    EXPECT_EQ(server.receiveMessage(ANY).getType(), 0);

    // Frees the middle slot, so the waiting peer must land in 1. The next notice is its Connected:
    // a disconnect by the owner queues no ConnectionLost.
    server.disconnect(1);
    EXPECT_TRUE(peers[1]->waitForEnd());
    expectNotice(MessageType::Connected, 1);
    // No second ping is sent. The one sent before the accept waited in the socket and is answered
    // now.
    EXPECT_TRUE(waiting.receivesPong());
    EXPECT_TRUE(peers[0]->isAnswered());
    EXPECT_TRUE(peers[2]->isAnswered());
    EXPECT_EQ(log.count("TCPServer disconnect."), 1u);
    // Once after the first accept, when only slot 0 was taken, and once after the disconnect.
    EXPECT_EQ(log.count("TCPServer connection slot 1: empty."), 2u);
}

TEST_F(TCPServerTest, ResumesAcceptingWhenALostConnectionIsRemoved) {
    struct Case {
        const char* name;
        bool autoDisconnect;
    };
    for (const Case& c : {Case{"automatic", true}, Case{"by the owner", false}}) {
        SCOPED_TRACE(c.name);
        server.setAutoDisconnect(c.autoDisconnect);
        unsigned short port = start(1, true);
        std::unique_ptr<PingPeer> first = connect(port, 0);
        // With a single slot this peer stays in the backlog, so no notice is expected for it yet.
        PingPeer second("127.0.0.1", port);
        first->close();
        expectNotice(MessageType::ConnectionLost, 0);
        // Without automatic disconnects the lost connection keeps its slot after its notice is
        // taken, and the second peer gets no answer until the owner frees the slot.
        if (!c.autoDisconnect) {
            EXPECT_FALSE(second.isAnswered(SILENCE));
            server.disconnect(0);
        }
        expectNotice(MessageType::Connected, 0);
        EXPECT_TRUE(second.isAnswered());
        server.quit();
    }
}

TEST_F(TCPServerTest, MovingAConnectionToAnotherSlotResumesAccepting) {
    unsigned short port = start(2, true);
    std::unique_ptr<PingPeer> first = connect(port, 0);
    std::unique_ptr<PingPeer> second = connect(port, 1);
    PingPeer third("127.0.0.1", port);
    // Moves the connection in slot 1 to slot 0. The one that held slot 0 is closed, and slot 1
    // becomes free for the third peer.
    server.changeConnectionID(1, 0);
    EXPECT_TRUE(first->waitForEnd());
    expectNotice(MessageType::Connected, 1);
    EXPECT_TRUE(second->isAnswered());
    EXPECT_TRUE(third.isAnswered());
}

// The start notice and a port number come even with no slots, but a connection attempt is refused.
TEST_F(TCPServerTest, ATableWithoutSlotsBindsButNeverListens) {
    unsigned short port = start(0, true);
    EXPECT_NE(port, 0);
    EXPECT_FALSE(veltrane::test::FrameClient::canConnect("127.0.0.1", port));
}

TEST_F(TCPServerTest, APortInUseFailsWithTheSystemsReason) {
    // Holds the port with a listening socket, so the server's bind to the same number must fail.
    test::RawListener holder;
    server.init(holder.getPort(), 10, false);
    expectNotice(MessageType::ServerFailed, ANY);
    EXPECT_EQ(log.count("networkThreadMain", ": Warning: bind: Address already in use"), 1u)
        << log.getLines().back();
    EXPECT_THROW(server.getLocalPort(), boost::system::system_error);

    // The port still belongs to the holder: it gets the client, and the server reports nothing
    // more.
    test::RawPeer client(holder.getPort());
    EXPECT_TRUE(holder.accept());
    EXPECT_FALSE(waitForMessage(server, ANY, SILENCE));
}

TEST_F(TCPServerTest, DisconnectingEveryConnectionEmptiesEverySlot) {
    unsigned short port = start(3, true);
    std::vector<std::unique_ptr<PingPeer>> peers;
    for (unsigned int slot = 0; slot < 3; ++slot) {
        peers.push_back(connect(port, slot));
    }
    server.disconnect(-1);
    for (auto& peer : peers) {
        EXPECT_TRUE(peer->waitForEnd());
    }
    EXPECT_EQ(log.count("TCPServer connection slot 0: empty."), 1u);
    EXPECT_FALSE(server.isAnyConnected());
    // The new peer gets slot 0 again, and its Connected is the next message, so the three
    // disconnects queued no notices.
    EXPECT_TRUE(connect(port, 0)->isAnswered());
}

TEST_F(TCPServerTest, QuitStopsListeningAndInitListensAnew) {
    unsigned short port = start(2, true);
    std::unique_ptr<PingPeer> peer = connect(port, 0);
    server.quit();
    // A second quit on a stopped server must do nothing.
    server.quit();
    EXPECT_TRUE(peer->waitForEnd());
    EXPECT_FALSE(veltrane::test::FrameClient::canConnect("127.0.0.1", port));

    // Asks for the old port by number rather than 0, so this also checks that the port can be
    // bound again straight after quit.
    server.init(port, 2, true);
    expectNotice(MessageType::ServerStarted, ANY);
    EXPECT_EQ(server.getLocalPort(), port);
    EXPECT_TRUE(connect(port, 0)->isAnswered());
}

// A frame arrives in many pieces, so a connection dropped while its peer
// sends is mostly in the middle of one: the read's remaining steps must not
// touch the freed connection.
TEST_F(TCPServerTest, DroppingConnectionsInTheMiddleOfFramesIsSafe) {
    // With two bytes each for length and type, a frame is 65535 bytes long.
    const std::string payload(65531, 'x');
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        unsigned short port = start(2, true);
        std::vector<std::unique_ptr<test::RawPeer>> peers;
        for (unsigned int slot = 0; slot < 2; ++slot) {
            peers.push_back(std::make_unique<test::RawPeer>(port));
            expectNotice(MessageType::Connected, slot);
        }
        std::vector<std::thread> senders;
        for (auto& peer : peers) {
            // The reference to the vector's element stays valid because no peer is added after the
            // threads start.
            senders.emplace_back([&peer, &payload] {
                while (peer->sendFrame(100, payload)) {
                }
            });
        }
        // The pause grows from 5 to 24 ms over the rounds, so the drop falls at different points
        // of a frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + round));
        // One connection is dropped by disconnect while the server runs on, the other by quit.
        server.disconnect(0);
        server.quit();
        for (auto& sender : senders) {
            // A sender stops only when its send fails, so joining before both connections are
            // dropped would wait forever.
            sender.join();
        }
    }
}

}  // namespace
}  // namespace nuvra::network
