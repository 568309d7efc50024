/*
 * Exercises TCPCommunicator through a TestAcceptor with raw peers at the far ends, watching the
 * messages received but not yet taken and the writes not yet sent. The network runs on its own
 * thread, so tests poll with eventually or waitForMessage before they rely on a count. Where a
 * peer must keep reading or sending while the test thread is busy, it gets a thread of its own.
 * Small socket buffers with a peer that does not read are the means of keeping writes pending.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <random>
#include <thread>

#include "LogCapture.h"
#include "Nuvra/Network/MessageType.h"
#include "Nuvra/Network/TCPCommunicator.h"
#include "Polling.h"
#include "RawPeer.h"
#include "TestAcceptor.h"
#include "ThreadCount.h"

namespace nuvra::network::test {
namespace {

constexpr unsigned int ANY = TCPCommunicator::ANY_CONNECTION;
// The 16-bit length of a frame counts the two bytes of the type as well, which leaves 65535 - 2 =
// 65533 for the payload.
constexpr std::size_t LARGEST_PAYLOAD = 65533;

bool flushesWithin(TCPCommunicator& communicator, std::chrono::milliseconds timeout = PATIENCE) {
    auto done = std::async(std::launch::async, [&] { communicator.flush(); });
    // The destructor of a future from std::async waits for its task. A late flush therefore gives
    // false only once it has ended, and one that never ends hangs the test instead of failing it;
    // in return the task cannot outlive the communicator it refers to.
    return done.wait_for(timeout) == std::future_status::ready;
}

void expectMessage(const std::optional<NetworkMessage>& message, unsigned short type, unsigned int sender,
                   const std::string& payload = "") {
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(type, message->getType());
    EXPECT_EQ(sender, message->getSenderID());
    EXPECT_EQ(ANY, message->getReceiverID());
    EXPECT_EQ(payload, message->getData());
}

// Fills the send path of a connection whose peer does not read.
void queueMoreThanTheSocketTakes(TCPCommunicator& communicator, unsigned int connectionID) {
    // 100 times 60000 is 6,000,000 bytes, far beyond the 4096-byte buffers the callers ask for.
    // The sum has to stay below MAXIMUM_UNSENT_BYTES, or the connection would be closed at that
    // bound instead of merely stalling.
    for (int index = 0; index < 100; ++index) {
        communicator.sendMessage(7, core::Packet(std::string(60000, 'w')), connectionID);
    }
}

TEST(TCPCommunicatorTest, EmptyQueueGivesTheEmptyMessage) {
    TestAcceptor acceptor;
    NetworkMessage message = acceptor.receiveMessage(ANY);
    EXPECT_EQ(0, message.getType());
    EXPECT_EQ(ANY, message.getSenderID());
    EXPECT_FALSE(message);
}

TEST(TCPCommunicatorTest, MessagesComeOutInArrivalOrderOrOldestOfTheSender) {
    TestAcceptor acceptor;
    auto four = connectPeer(acceptor, 4);
    auto zero = connectPeer(acceptor, 0);
    auto sendInTurn = [&](RawPeer& peer, unsigned short type) {
        std::size_t queued = acceptor.countQueued();
        peer.sendFrame(type, std::to_string(type));
        // Two sockets have no order between them, so each frame must be in the queue before the
        // next is sent; otherwise the expected arrival order would be left to chance.
        ASSERT_TRUE(eventually([&] { return acceptor.countQueued() == queued + 1; }));
    };
    sendInTurn(*four, 10);
    sendInTurn(*zero, 20);
    sendInTurn(*four, 11);

    // Asking for a sender without messages gives the empty message and leaves the three others
    // queued.
    EXPECT_FALSE(acceptor.receiveMessage(3));
    EXPECT_EQ(3u, acceptor.countQueued());
    expectMessage(acceptor.receiveMessage(ANY), 10, 4, "10");
    expectMessage(acceptor.receiveMessage(ANY), 20, 0, "20");
    expectMessage(acceptor.receiveMessage(ANY), 11, 4, "11");

    sendInTurn(*zero, 21);
    sendInTurn(*four, 12);
    sendInTurn(*four, 13);
    // The queue holds 21, 12 and 13. Taking the oldest of sender 4 removes 12 from the middle, and
    // the other two keep their order.
    expectMessage(acceptor.receiveMessage(4), 12, 4, "12");
    expectMessage(acceptor.receiveMessage(ANY), 21, 0, "21");
    expectMessage(acceptor.receiveMessage(ANY), 13, 4, "13");
    EXPECT_FALSE(acceptor.receiveMessage(ANY));
}

std::string payloadOf(int index, std::size_t size) {
    std::string payload(size, '\0');
    for (std::size_t position = 0; position < size; ++position) {
        // The value is cut to one byte. Consecutive frames differ by 131 at each position and a
        // shift by one byte changes each value by 7, so swapped, shifted or mixed frames do not
        // compare equal. For index 1 and position 2 it is 131 + 14 = 145.
        payload[position] = static_cast<char>(index * 131 + position * 7);
    }
    return payload;
}

// Reads frames, with pauses if asked, and counts a mismatch with the plan.
void readPlannedFrames(RawPeer& peer, const std::vector<std::size_t>& sizes, const std::vector<int>& indices,
                       bool pause, std::atomic<int>& mismatches) {
    for (int index : indices) {
        std::optional<Frame> frame = peer.readFrame();
        // Must match the sending loop: index 123 goes out as type 7 + 23 = 30. The reader returns
        // at its first mismatch, so it adds at most one to the count.
        if (!frame || frame->type != 7 + index % 50 || frame->payload != payloadOf(index, sizes[index])) {
            ++mismatches;
            // Takes the rest, so that the writes complete and the flush returns.
            while (!peer.readBytes(1 << 20, std::chrono::milliseconds(1000)).empty()) {
            }
            return;
        }
        if (pause && index % 64 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

TEST(TCPCommunicatorTest, SlowPeerReceivesEveryFrameWholeAndInOrder) {
    constexpr int FRAMES = 3000;
    TestAcceptor acceptor;
    auto slow = connectPeer(acceptor, 0, 4096);
    auto other = connectPeer(acceptor, 1);
    // The fixed seed gives the same sizes on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> size(0, LARGEST_PAYLOAD);
    std::vector<std::size_t> sizes;
    std::vector<int> all;
    std::vector<int> broadcast;
    for (int index = 0; index < FRAMES; ++index) {
        sizes.push_back(size(random));
        all.push_back(index);
        // Odd frames are sent to ANY and reach both peers, even ones go to connection 0 alone. The
        // slow peer thus expects all 3000 frames and the other 1500.
        if (index % 2 == 1) {
            broadcast.push_back(index);
        }
    }
    std::atomic<int> mismatches{0};
    std::thread slowReader([&] { readPlannedFrames(*slow, sizes, all, true, mismatches); });
    std::thread otherReader([&] { readPlannedFrames(*other, sizes, broadcast, false, mismatches); });

    for (int index = 0; index < FRAMES; ++index) {
        acceptor.sendMessage(static_cast<unsigned short>(7 + index % 50),
                             core::Packet(payloadOf(index, sizes[index])), index % 2 == 0 ? 0 : ANY);
        // Paced like a sender that waits for its peer, within the bound of what
        // may wait for one connection.
        if (index % 128 == 127) {
            // Between two flushes at most 128 * 65537 = 8,388,736 bytes are queued for a
            // connection, and about half of that on average.
            acceptor.flush();
        }
    }
    // Sends the rest, as 3000 is not a multiple of 128. The readers are joined afterwards, because
    // they end only with the last frame or a mismatch.
    acceptor.flush();
    EXPECT_EQ(0u, acceptor.getPendingWrites());
    slowReader.join();
    otherReader.join();
    EXPECT_EQ(0, mismatches);
}

TEST(TCPCommunicatorTest, OversizedMessageIsRefusedWithAWarning) {
    LogCapture log;
    TestAcceptor acceptor;
    auto peer = connectPeer(acceptor, 0);
    // One byte over: with its type the body would be 65536 bytes, which no longer fits into the
    // 16-bit length.
    acceptor.sendMessage(7, core::Packet(std::string(LARGEST_PAYLOAD + 1, 'x')), 0);
    EXPECT_EQ(1u, log.count(": Warning: NetworkMessage too long."));
    // A refused message must not stay counted as a pending write, or the flush would wait for
    // something that is not sent.
    EXPECT_TRUE(flushesWithin(acceptor, std::chrono::milliseconds(1000)));

    acceptor.sendMessage(8, core::Packet(std::string(LARGEST_PAYLOAD, 'y')), 0);
    std::optional<Frame> first = peer->readFrame();
    ASSERT_TRUE(first.has_value());
    // The first frame to arrive is the one of the largest size, so nothing of the refused message
    // went out before it.
    EXPECT_EQ(8, first->type);
    EXPECT_EQ(LARGEST_PAYLOAD, first->payload.size());
}

TEST(TCPCommunicatorTest, MessagesWithoutAConnectionUpAreDroppedSilently) {
    LogCapture log;
    TestAcceptor acceptor;
    acceptor.sendMessage(7, core::Packet("nobody"), ANY);
    EXPECT_TRUE(flushesWithin(acceptor));
    auto peer = connectPeer(acceptor, 0);
    acceptor.reserveSlot(3);
    // Three targets without a connection: 40 is far beyond the slots in use, 2 was given to
    // nobody, and 3 is reserved but has no peer.
    for (unsigned int target : {40u, 2u, 3u}) {
        SCOPED_TRACE(target);
        acceptor.sendMessage(8, core::Packet("dropped"), target);
        EXPECT_TRUE(flushesWithin(acceptor));
    }
    // Frames of one connection arrive in order, so a marker that comes first proves that none of
    // the dropped messages was sent to peer 0 instead.
    acceptor.sendMessage(9, core::Packet("marker"), 0);
    std::optional<Frame> first = peer->readFrame();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(9, first->type);
    EXPECT_EQ(0u, log.count(": Warning: "));
}

TEST(TCPCommunicatorTest, LostConnectionStaysUntilItsLastMessageIsTaken) {
    for (bool autoDisconnect : {true, false}) {
        SCOPED_TRACE(autoDisconnect);
        TestAcceptor acceptor;
        acceptor.setAutoDisconnect(autoDisconnect);
        auto peer = connectPeer(acceptor, 2);
        peer->send(encodeFrame(7, "a") + encodeFrame(8, "b") + encodeFrame(9, "c"));
        peer->close();
        // Three frames and the ConnectionLost that follows them. The peer is already gone here,
        // but its messages can still be taken.
        ASSERT_TRUE(eventually([&] { return acceptor.countQueued() == 4; }));
        for (unsigned short type : {7, 8, 9}) {
            EXPECT_EQ(type, acceptor.receiveMessage(ANY).getType());
            EXPECT_TRUE(acceptor.hasConnection(2));
        }
        expectMessage(acceptor.receiveMessage(ANY), MessageType::ConnectionLost, 2);
        // With automatic disconnecting, taking the last message removes the connection; without it
        // the connection stays until disconnect is called.
        EXPECT_EQ(!autoDisconnect, acceptor.hasConnection(2));
        acceptor.disconnect(2);
        EXPECT_FALSE(acceptor.hasConnection(2));
    }
}

TEST(TCPCommunicatorTest, DisconnectDropsOnlyThatConnectionsMessagesAndWrites) {
    TestAcceptor acceptor;
    // Comes before connectPeer, because the size applies only to connections accepted later.
    acceptor.setSendBufferSize(4096);
    auto stalled = connectPeer(acceptor, 0, 4096);
    auto other = connectPeer(acceptor, 1);
    stalled->sendFrame(7);
    other->sendFrame(8);
    ASSERT_TRUE(eventually([&] { return acceptor.countQueued() == 2; }));
    queueMoreThanTheSocketTakes(acceptor, 0);
    acceptor.sendMessage(9, core::Packet("kept"), 1);
    // Connection 1 is served although the writes of connection 0 are stuck, so one stalled peer
    // does not hold up another.
    std::optional<Frame> kept = other->readFrame();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(9, kept->type);
    EXPECT_GT(acceptor.getPendingWrites(), 0u);

    acceptor.disconnect(0);
    // Returns only if the writes dropped with connection 0 are no longer counted as pending, since
    // its peer never reads them.
    EXPECT_TRUE(flushesWithin(acceptor));
    EXPECT_FALSE(acceptor.hasConnection(0));
    EXPECT_FALSE(acceptor.receiveMessage(0));
    expectMessage(acceptor.receiveMessage(ANY), 8, 1);
    EXPECT_FALSE(acceptor.receiveMessage(ANY));
    EXPECT_TRUE(stalled->readsEndOfStream());
}

// Connection 0 is a peer that never reads, with small socket buffers, so
// that what waits for it soon reaches the bound; connection 1 reads.
class UnsentBytesBoundTest : public ::testing::Test {
protected:
    // The buffer size holds for the connections accepted after it is set.
    UnsentBytesBoundTest() {
        acceptor.setSendBufferSize(4096);
        stalled = connectPeer(acceptor, 0, 4096);
        other = connectPeer(acceptor, 1);
    }

    // The one warning of a connection closed at the bound.
    std::size_t countOverflowWarnings() const {
        return log.count("Warning: Connection 0 closed: more than " +
                         std::to_string(TCPCommunicator::MAXIMUM_UNSENT_BYTES) + " bytes unsent.");
    }

    // Declared first and so destroyed last: the capture is still there while the acceptor shuts
    // down.
    LogCapture log;
    TestAcceptor acceptor;
    std::unique_ptr<RawPeer> stalled;
    std::unique_ptr<RawPeer> other;
};

// A peer that stops reading but stays connected: once more than the bound
// waits for it, it is lost like a peer that went silent, and what waited for it
// is given back; the others get everything.
TEST_F(UnsentBytesBoundTest, APeerThatStopsReadingIsLostOnceTooMuchWaitsForIt) {
    const std::string payload(60000, 'w');
    // Twenty frames, or 1,200,000 bytes, more than the bound holds, so that it is passed even
    // though the socket buffers take some of the data.
    const std::size_t frames = TCPCommunicator::MAXIMUM_UNSENT_BYTES / payload.size() + 20;
    std::atomic<std::size_t> received{0};
    std::thread reader([&] {
        while (received < frames && other->readFrame()) {
            ++received;
        }
    });
    for (std::size_t index = 0; index < frames; ++index) {
        acceptor.sendMessage(7, core::Packet(payload), ANY);
        // The reader keeps up, as a peer does that reads; only the stalled one falls behind.
        ASSERT_TRUE(eventually([&] { return received + 32 > index; }));
    }
    expectMessage(waitForMessage(acceptor, 0), MessageType::ConnectionLost, 0);
    reader.join();
    EXPECT_EQ(frames, received);

    // Nothing more is queued for it, and it is not reported again.
    acceptor.sendMessage(8, core::Packet(payload), 0);
    // The sum covers all connections, so it reaches zero only when the writes of the lost one have
    // been given back too.
    EXPECT_TRUE(eventually([&] { return acceptor.getPendingWrites() == 0; }));
    EXPECT_EQ(1u, countOverflowWarnings());
    EXPECT_TRUE(stalled->readsEndOfStream());
    EXPECT_TRUE(acceptor.hasConnection(1));
}

// A peer that never reads and sends nothing but pings: each answer counts
// with its four bytes, as the connection holds them, so the answers reach the
// bound like any frames and the peer is lost once.
TEST_F(UnsentBytesBoundTest, APeerThatSendsPingsAndNeverReadsIsLostOnceItsAnswersReachTheBound) {
    std::string pings;
    for (int index = 0; index < 16384; ++index) {
        pings += encodeFrame(MessageType::Ping);
    }
    // A batch is 16384 * 4 = 65536 bytes and each ping is answered with as many bytes as it has,
    // so two batches beyond the bound are enough to pass it.
    const std::size_t batches = TCPCommunicator::MAXIMUM_UNSENT_BYTES / pings.size() + 2;
    std::size_t sent = 0;
    // A send fails once the acceptor has closed the connection. The loop may therefore stop early,
    // and the number sent is not checked.
    while (sent < batches && stalled->send(pings)) {
        ++sent;
    }
    expectMessage(waitForMessage(acceptor, 0), MessageType::ConnectionLost, 0);
    EXPECT_EQ(1u, countOverflowWarnings());
    EXPECT_TRUE(eventually([&] { return acceptor.getPendingWrites() == 0; }));

    acceptor.sendMessage(9, core::Packet("still here"), 1);
    std::optional<Frame> frame = other->readFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->type, 9);
    EXPECT_EQ(frame->payload, "still here");
}

// A peer that sends faster than the game takes its messages is read no
// further once they hold the bound; the rest waits in the system's buffers,
// and every frame arrives, in order, as the game takes them.
TEST(TCPCommunicatorTest, AConnectionIsReadNoFurtherWhileItsMessagesHoldTheBound) {
    TestAcceptor acceptor;
    auto peer = connectPeer(acceptor, 0);
    constexpr std::size_t PAYLOAD_SIZE = 1000;
    constexpr std::size_t FRAMES = 4000;
    std::thread sender([&] {
        for (std::size_t index = 0; index < FRAMES; ++index) {
            std::string payload(PAYLOAD_SIZE, 'q');
            // Each payload starts with its frame's number, which lets the receiving loop detect a
            // lost, repeated or swapped frame.
            std::memcpy(payload.data(), &index, sizeof index);
            if (!peer->sendFrame(7, payload)) {
                return;
            }
        }
    });
    // A message is charged with more than its payload. The generous divisor gives a count low
    // enough to be reached before reading stops.
    const std::size_t atTheBound = TCPCommunicator::MAXIMUM_QUEUED_BYTES / (PAYLOAD_SIZE + 2 + 200);
    ASSERT_TRUE(eventually([&] { return acceptor.countQueued() >= atTheBound; }));
    // That reading has stopped can be seen only by giving it time to go on; the check below then
    // limits how far it got.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // At most one read beyond the bound.
    EXPECT_LE(acceptor.countQueued(), (TCPCommunicator::MAXIMUM_QUEUED_BYTES + 256 * 1024) / PAYLOAD_SIZE);

    for (std::size_t index = 0; index < FRAMES; ++index) {
        // Taking messages makes room below the bound, which lets the connection be read again.
        // Without that, this wait would run out before frame 4000.
        std::optional<NetworkMessage> message = waitForMessage(acceptor, 0);
        ASSERT_TRUE(message.has_value()) << index;
        ASSERT_EQ(message->getData().size(), PAYLOAD_SIZE) << index;
        std::size_t number = 0;
        std::memcpy(&number, message->getData().data(), sizeof number);
        ASSERT_EQ(number, index);
    }
    // Only after the loop: the sender can be blocked in a send until messages are taken, so
    // joining it earlier could wait forever.
    sender.join();
    EXPECT_FALSE(acceptor.receiveMessage(ANY));
}

TEST(TCPCommunicatorTest, DisconnectAfterWritesFreesTheSlotAtOnceAndStillDeliversWhatWasQueued) {
    TestAcceptor acceptor;
    auto leaving = connectPeer(acceptor, 0);
    auto staying = connectPeer(acceptor, 1);
    leaving->sendFrame(7);
    ASSERT_TRUE(eventually([&] { return acceptor.countQueued() == 1; }));
    acceptor.sendMessage(8, core::Packet("first"), 0);
    acceptor.sendMessage(9, core::Packet("everybody"), ANY);
    acceptor.sendMessage(10, core::Packet("last"), 0);

    // What was received from the leaving peer is dropped at once, while the three writes queued
    // for it, the broadcast among them, still go out in order before the stream ends.
    acceptor.disconnectAfterWrites(0);
    EXPECT_FALSE(acceptor.hasConnection(0));
    EXPECT_FALSE(acceptor.receiveMessage(ANY));
    for (auto [type, payload] :
         {std::pair<unsigned short, std::string>{8, "first"}, {9, "everybody"}, {10, "last"}}) {
        std::optional<Frame> frame = leaving->readFrame();
        ASSERT_TRUE(frame.has_value()) << type;
        EXPECT_EQ(frame->type, type);
        EXPECT_EQ(frame->payload, payload);
    }
    EXPECT_TRUE(leaving->readsEndOfStream());
    std::optional<Frame> broadcast = staying->readFrame();
    ASSERT_TRUE(broadcast.has_value());
    EXPECT_EQ(broadcast->payload, "everybody");
    // The writes of a connection that no longer has a slot must still be counted off when they
    // complete.
    EXPECT_TRUE(flushesWithin(acceptor));
}

TEST(TCPCommunicatorTest, APeerThatStopsReadingHoldsNeitherTheCallerNorItsWritesPastItsDeadline) {
    constexpr std::chrono::milliseconds TIMEOUT{300};
    TestAcceptor acceptor(std::chrono::hours(1), TIMEOUT);
    acceptor.setSendBufferSize(4096);
    auto stalled = connectPeer(acceptor, 0, 4096);
    auto other = connectPeer(acceptor, 1);
    // With the send path full these writes cannot complete, so the call below has to free the slot
    // without waiting for them.
    queueMoreThanTheSocketTakes(acceptor, 0);
    acceptor.disconnectAfterWrites(0);
    EXPECT_FALSE(acceptor.hasConnection(0));

    // The flush gives up after the keep-alive time; the drain at the deadline.
    EXPECT_TRUE(flushesWithin(acceptor, TIMEOUT * 10));
    EXPECT_TRUE(eventually([&] { return acceptor.getPendingWrites() == 0; }));
    EXPECT_TRUE(acceptor.hasConnection(1));
    EXPECT_TRUE(stalled->readsEndOfStream());
}

TEST(TCPCommunicatorTest, DisconnectOfTheOnlyConnectionEmptiesBothQueues) {
    TestAcceptor acceptor;
    acceptor.setSendBufferSize(4096);
    auto stalled = connectPeer(acceptor, 0, 4096);
    stalled->sendFrame(7);
    ASSERT_TRUE(eventually([&] { return acceptor.countQueued() == 1; }));
    // This notice belongs to no connection, yet it has to go as well: when the only connection is
    // closed the whole queue is emptied, whereas with a second connection up that one's messages
    // stay.
    acceptor.queueNotice(MessageType::ServerStarted);
    queueMoreThanTheSocketTakes(acceptor, 0);

    acceptor.disconnect(0);
    EXPECT_TRUE(flushesWithin(acceptor));
    EXPECT_EQ(0u, acceptor.countQueued());
    EXPECT_TRUE(stalled->readsEndOfStream());
}

TEST(TCPCommunicatorTest, DisconnectOfAnUnknownIdentifierChangesNothing) {
    TestAcceptor acceptor;
    auto peer = connectPeer(acceptor, 1);
    peer->sendFrame(7);
    ASSERT_TRUE(eventually([&] { return acceptor.countQueued() == 1; }));
    // 5 lies above the identifier in use, 0 is free below it and -2 is negative. None of them may
    // touch connection 1 or its queued message.
    for (int connectionID : {5, 0, -2}) {
        SCOPED_TRACE(connectionID);
        acceptor.disconnect(connectionID);
        EXPECT_TRUE(acceptor.hasConnection(1));
        EXPECT_EQ(1u, acceptor.countQueued());
    }
}

TEST(TCPCommunicatorTest, ChangedIdentifierTakesTheConnectionWithItsMessagesAndWrites) {
    TestAcceptor acceptor;
    auto one = connectPeer(acceptor, 1);
    auto four = connectPeer(acceptor, 4);
    four->sendFrame(7, "before");
    ASSERT_TRUE(eventually([&] { return acceptor.countQueued() == 1; }));
    acceptor.sendMessage(8, core::Packet("queued"), 4);

    // The target identifier is taken, so its old connection is closed. No ConnectionLost is queued
    // for it: the next messages taken are "before" and "after".
    acceptor.changeConnectionID(4, 1);
    EXPECT_TRUE(one->readsEndOfStream());
    EXPECT_FALSE(acceptor.hasConnection(4));
    expectMessage(acceptor.receiveMessage(1), 7, 1, "before");
    std::optional<Frame> queued = four->readFrame();
    ASSERT_TRUE(queued.has_value());
    EXPECT_EQ("queued", queued->payload);

    // Sent after the change, so the frame must be labelled with the identifier valid now and not
    // with the one the connection was accepted under.
    four->sendFrame(9, "after");
    expectMessage(waitForMessage(acceptor, ANY), 9, 1, "after");
    acceptor.sendMessage(10, core::Packet("to one"), 1);
    std::optional<Frame> answer = four->readFrame();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(10, answer->type);
}

TEST(TCPCommunicatorTest, ChangedIdentifierOfALostConnectionIsRemovedWithItsLastMessage) {
    TestAcceptor acceptor;
    auto lost = connectPeer(acceptor, 4);
    lost->close();
    ASSERT_TRUE(eventually([&] { return acceptor.countQueued(MessageType::ConnectionLost) == 1; }));

    // The ConnectionLost is already queued under 4. It has to be relabelled, and the count that
    // decides on removal has to move with it, so that taking it removes connection 1.
    acceptor.changeConnectionID(4, 1);
    expectMessage(acceptor.receiveMessage(ANY), MessageType::ConnectionLost, 1);
    EXPECT_FALSE(acceptor.hasConnection(1));

    // Nothing of the old count is left to remove the next connection in slot 4.
    auto next = connectPeer(acceptor, 4);
    next->sendFrame(7);
    expectMessage(waitForMessage(acceptor, ANY), 7, 4);
    EXPECT_TRUE(acceptor.hasConnection(4));
}

TEST(TCPCommunicatorTest, InvalidIdentifiersAreWarnedAboutAndChangeNothing) {
    LogCapture log;
    TestAcceptor acceptor;
    auto peer = connectPeer(acceptor, 1);
    // The unknown identifier is once the source and once the target; each call gives its own
    // warning.
    acceptor.changeConnectionID(40, 1);
    acceptor.changeConnectionID(1, 40);
    EXPECT_EQ(2u, log.count("TCPCommunicator::changeConnectionID(", ": Warning: Invalid connection ID."));
    EXPECT_TRUE(acceptor.hasConnection(1));

    // Queries for an unknown identifier answer with an empty host or port 0 rather than an
    // exception, and each logs one warning.
    EXPECT_EQ("", acceptor.getRemoteHost(99));
    EXPECT_EQ(0, acceptor.getRemotePort(99));
    EXPECT_EQ(0, acceptor.getLocalPort(99));
    for (const char* function : {"getRemoteHost(", "getRemotePort(", "getLocalPort("}) {
        EXPECT_EQ(1u, log.count(function, ": Warning: Invalid connection ID.")) << function;
    }
}

TEST(TCPCommunicatorTest, SendByHostAndPortReachesOnlyThatPeer) {
    LogCapture log;
    TestAcceptor acceptor;
    auto peer = connectPeer(acceptor, 0);
    acceptor.sendMessage(9, core::Packet("x"), "127.0.0.2", 5);
    EXPECT_EQ(1u, log.count(": Warning: Not connected to \"127.0.0.2:5\"."));
    // The message without a matching peer was not queued, so there is nothing for the flush to
    // wait for.
    EXPECT_TRUE(flushesWithin(acceptor));

    EXPECT_EQ("127.0.0.1", acceptor.getRemoteHost(0));
    EXPECT_EQ(peer->getLocalPort(), acceptor.getRemotePort(0));
    acceptor.sendMessage(10, core::Packet("y"), "127.0.0.1", peer->getLocalPort());
    std::optional<Frame> first = peer->readFrame();
    ASSERT_TRUE(first.has_value());
    // Type 10 arrives first, so the message for the other address did not fall through to this
    // peer.
    EXPECT_EQ(10, first->type);
}

TEST(TCPCommunicatorTest, PeerQueriesAnswerAfterThePeerResetItsConnection) {
    TestAcceptor acceptor;
    // Keeps the lost connection in its slot, so that the queries below still have something to ask
    // about.
    acceptor.setAutoDisconnect(false);
    auto peer = connectPeer(acceptor, 0);
    unsigned short port = peer->getLocalPort();
    peer->reset();
    ASSERT_TRUE(eventually([&] { return acceptor.countQueued(MessageType::ConnectionLost) == 1; }));

    EXPECT_EQ("127.0.0.1", acceptor.getRemoteHost(0));
    EXPECT_EQ(port, acceptor.getRemotePort(0));
    // Only the absence of an exception is required here; unlike the remote host and port, the
    // value is left open.
    EXPECT_NO_THROW(acceptor.getLocalPort(0));
    EXPECT_NO_THROW(acceptor.sendMessage(9, core::Packet(), "127.0.0.1", port));
    EXPECT_TRUE(flushesWithin(acceptor));
}

TEST(TCPCommunicatorTest, TransportNoticesFromAPeerAreDropped) {
    LogCapture log;
    TestAcceptor acceptor;
    auto peer = connectPeer(acceptor, 0);
    for (unsigned short type : {MessageType::ServerFailed, MessageType::Connected,
                                MessageType::ConnectionLost, MessageType::ServerStarted}) {
        peer->sendFrame(type);
    }
    // Frames of one connection are handled in order, so once this one is out, the four before it
    // have been dealt with and the empty queue proves that they were dropped.
    peer->sendFrame(7, "game");
    expectMessage(waitForMessage(acceptor, ANY), 7, 0, "game");
    EXPECT_EQ(0u, acceptor.countQueued());
    // The ConnectionLost sent by the peer had no effect on the real connection.
    EXPECT_TRUE(acceptor.isAnyConnected());
    EXPECT_EQ(4u, log.count(": Debug: Dropped message of type "));
}

TEST(TCPCommunicatorTest, FramesTooShortForATypeAreSkippedOrQueuedAsTypeZero) {
    TestAcceptor acceptor;
    auto peer = connectPeer(acceptor, 0);
    // Length 0: nothing at all; length 1: a body without a whole type.
    peer->send(std::string("\x00\x00\x01\x00\x09", 5) + encodeFrame(7, "next"));
    // Only two are queued from three frames: the one-byte body as an empty message and "next". The
    // empty body leaves no trace, and reading stays in step after both.
    ASSERT_TRUE(eventually([&] { return acceptor.countQueued() == 2; }));
    NetworkMessage shortBody = acceptor.receiveMessage(ANY);
    EXPECT_FALSE(shortBody);
    EXPECT_EQ(0u, shortBody.getSenderID());
    EXPECT_EQ("", shortBody.getData());
    expectMessage(acceptor.receiveMessage(ANY), 7, 0, "next");
}

TEST(TCPCommunicatorTest, QuitClosesEveryConnectionAndJoinsTheThread) {
    TestAcceptor acceptor;
    auto first = connectPeer(acceptor, 0);
    auto second = connectPeer(acceptor, 1);
    first->sendFrame(7);
    ASSERT_TRUE(eventually([&] { return acceptor.countQueued() == 1; }));
    std::size_t threads = countThreads();

    acceptor.quit();
    // No polling here or below: when quit returns, the thread is joined, both queues are empty and
    // the connections are closed.
    EXPECT_EQ(threads - 1, countThreads());
    EXPECT_EQ(0u, acceptor.countQueued());
    EXPECT_EQ(0u, acceptor.getPendingWrites());
    EXPECT_TRUE(first->readsEndOfStream());
    EXPECT_TRUE(second->readsEndOfStream());
}

TEST(TCPCommunicatorTest, FlushReturnsOnlyOnceASlowPeerHasTakenTheWrites) {
    constexpr std::size_t FRAMES = 64;
    // Each frame is 65533 bytes of payload and 4 of length and type, so 64 frames make 4,194,368
    // bytes.
    constexpr std::size_t TOTAL = FRAMES * (LARGEST_PAYLOAD + 4);
    TestAcceptor acceptor;
    acceptor.setSendBufferSize(16384);
    auto slow = connectPeer(acceptor, 0, 4096);
    std::atomic<std::size_t> read{0};
    std::thread reader([&] {
        while (read < TOTAL) {
            // Asks for no more than is still to come, so the last read does not wait for bytes
            // that nobody sends.
            std::string bytes = slow->readBytes(std::min<std::size_t>(65536, TOTAL - read));
            if (bytes.empty()) {
                return;
            }
            read += bytes.size();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (std::size_t index = 0; index < FRAMES; ++index) {
        acceptor.sendMessage(7, core::Packet(std::string(LARGEST_PAYLOAD, 'f')), 0);
    }
    acceptor.flush();
    // What is not yet read fits into the two socket buffers.
    EXPECT_GE(read.load(), TOTAL - 512 * 1024);
    reader.join();
    EXPECT_EQ(TOTAL, read.load());
}

}  // namespace
}  // namespace nuvra::network::test
