/*
 * Checks the ping and pong keep-alive of a communicator over real loopback connections: a
 * TestAcceptor is given an interval and a timeout, and a raw peer plays the other end by hand.
 * Four tests use short times; the last one runs the real constants and takes at least 19.5
 * seconds. Where the peer has to talk while the communicator is watched, a second thread does it,
 * stopped by an atomic flag and joined before the test ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Nuvra/Network/MessageType.h"
#include "Nuvra/Network/TCPCommunicator.h"
#include "Polling.h"
#include "RawPeer.h"
#include "TestAcceptor.h"

namespace nuvra::network::test {
namespace {

using std::chrono::milliseconds;

constexpr unsigned int ANY = TCPCommunicator::ANY_CONNECTION;
constexpr milliseconds INTERVAL{150};
constexpr milliseconds TIMEOUT{400};
// Length 2 (the type alone), low byte first, then type 5. The explicit size of 4 keeps the zero
// bytes, at which a plain C string would end.
const std::string PING("\x02\x00\x05\x00", 4);
const std::string PONG("\x02\x00\x06\x00", 4);

milliseconds since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
}

TEST(KeepAliveTest, PingIsAnsweredWithAPongAndNeitherIsQueued) {
    TestAcceptor acceptor(INTERVAL, TIMEOUT);
    auto peer = connectPeer(acceptor, 3);
    peer->send(PING + PONG);
    // The communicator's own pings may come first; both frames are 4 bytes.
    std::string frame;
    do {
        // If no answer comes, the frame is short or empty after the timeout, which also ends the
        // loop and fails the comparison.
        frame = peer->readBytes(4);
    } while (frame == PING);
    EXPECT_EQ(PONG, frame);

    // Sent behind the ping and the pong on the same stream, so either of them would come out first
    // if it had been queued.
    peer->sendFrame(7);
    std::optional<NetworkMessage> next = waitForMessage(acceptor, ANY);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(7, next->getType());
    EXPECT_EQ(0u, acceptor.countQueued());
}

TEST(KeepAliveTest, PeerThatNeverAnswersIsDroppedOneTimeoutAfterComingUp) {
    TestAcceptor acceptor(INTERVAL, TIMEOUT);
    auto peer = connectPeer(acceptor, 0);
    auto up = std::chrono::steady_clock::now();
    std::atomic<bool> stop{false};
    std::thread chatter([&] {
        // Game frames and pings keep coming; only a pong would help.
        while (!stop && peer->sendFrame(7) && peer->sendFrame(MessageType::Ping)) {
            std::this_thread::sleep_for(milliseconds(50));
        }
    });
    bool lost = eventually([&] { return acceptor.countQueued(MessageType::ConnectionLost) > 0; });
    // Taken before the join, so that the last sleep of the chatter thread does not count.
    milliseconds elapsed = since(up);
    stop = true;
    chatter.join();
    // Not before its time; when it comes later is up to a busy machine, but
    // frames and pings that re-armed the deadline would keep it for good.
    ASSERT_TRUE(lost);
    EXPECT_GE(elapsed, TIMEOUT - milliseconds(50));
    // So far the loss is only queued: the connection counts as present until its ConnectionLost
    // message has been received, as the check after the loop shows.
    EXPECT_TRUE(acceptor.hasConnection(0));

    // The read that the shutdown ends may report the loss once more.
    unsigned short last = 0;
    while (NetworkMessage message = acceptor.receiveMessage(ANY)) {
        EXPECT_EQ(0u, message.getSenderID());
        EXPECT_TRUE(message == 7 || message == MessageType::ConnectionLost) << message.getType();
        last = message.getType();
        // A queue found empty gets 100 ms more before the next receive, so that a second report
        // still on its way is taken here too.
        if (acceptor.countQueued() == 0) {
            std::this_thread::sleep_for(milliseconds(100));
        }
    }
    EXPECT_EQ(MessageType::ConnectionLost, last);
    EXPECT_FALSE(acceptor.hasConnection(0));
    EXPECT_TRUE(peer->readsEndOfStream());
}

TEST(KeepAliveTest, PeerThatAnswersEveryPingStaysConnected) {
    TestAcceptor acceptor(INTERVAL, TIMEOUT);
    auto peer = connectPeer(acceptor, 0);
    std::atomic<bool> stop{false};
    // Written by the answerer alone and read after the join, so it needs no atomic.
    int pings = 0;
    std::thread answerer([&] {
        while (!stop) {
            std::optional<Frame> frame = peer->readFrame(milliseconds(50));
            if (frame && frame->type == MessageType::Ping) {
                ++pings;
                peer->sendFrame(MessageType::Pong);
            }
        }
    });
    // 2 seconds, in which about 13 pings of 150 ms fit; asking for 5 leaves room for a slow
    // machine.
    std::this_thread::sleep_for(5 * TIMEOUT);
    stop = true;
    answerer.join();
    EXPECT_TRUE(acceptor.isAnyConnected());
    EXPECT_EQ(0u, acceptor.countQueued());
    EXPECT_GE(pings, 5);
}

TEST(KeepAliveTest, PingsWithoutAConnectionAreDroppedAndTheTimerGoesOn) {
    TestAcceptor acceptor(INTERVAL, TIMEOUT);
    std::this_thread::sleep_for(3 * INTERVAL);
    EXPECT_EQ(0u, acceptor.getPendingWrites());
    acceptor.flush();

    auto peer = connectPeer(acceptor, 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PING, peer->readBytes(4, 4 * INTERVAL));
    EXPECT_EQ(PING, peer->readBytes(4, 4 * INTERVAL));
    // Pings saved up during the 450 ms without a connection would both arrive at once; the second
    // has to come at least 75 ms after the start.
    EXPECT_GE(since(start), INTERVAL / 2);
}

TEST(KeepAliveTest, RealTimesPingEveryTenSecondsAndDropAfterTwenty) {
    EXPECT_EQ(10000u, TCPCommunicator::PING_INTERVAL);
    EXPECT_EQ(20000u, TCPCommunicator::PING_TIMEOUT);
    TestAcceptor acceptor(milliseconds(TCPCommunicator::PING_INTERVAL),
                          milliseconds(TCPCommunicator::PING_TIMEOUT));
    auto peer = connectPeer(acceptor, 0);
    auto up = std::chrono::steady_clock::now();

    EXPECT_EQ(PING, peer->readBytes(4, milliseconds(15000)));
    EXPECT_GE(since(up), milliseconds(5000));
    EXPECT_FALSE(acceptor.receiveMessage(ANY));
    std::optional<NetworkMessage> lost = waitForMessage(acceptor, ANY, milliseconds(20000));
    ASSERT_TRUE(lost.has_value());
    EXPECT_EQ(MessageType::ConnectionLost, lost->getType());
    EXPECT_GE(since(up), milliseconds(19500));
}

}  // namespace
}  // namespace nuvra::network::test
