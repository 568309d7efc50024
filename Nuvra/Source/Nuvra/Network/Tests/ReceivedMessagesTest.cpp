/*
 * Tests a queue of received messages that can be read from two sides: the oldest of all senders or
 * the oldest of one. The fixture fills it with seven messages numbered by their type, so a list of
 * types shows the order in which they were taken. Further tests add raw frames that share one
 * buffer and check the flags by which take reports a lost or paused sender.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Nuvra/Network/ReceivedMessages.h"

namespace nuvra::network {
namespace {

constexpr unsigned int ANY = ReceivedMessages::ANY_SENDER;

// A message whose type numbers it, from the sender given.
NetworkMessage message(unsigned short number, unsigned int senderID) {
    return NetworkMessage(number, core::Packet(), ANY, senderID);
}

// The numbers of the messages as they are taken for the senders asked in turn.
std::vector<unsigned short> takeAll(ReceivedMessages& messages, const std::vector<unsigned int>& senders) {
    std::vector<unsigned short> taken;
    for (unsigned int senderID : senders) {
        std::optional<ReceivedMessages::Entry> next = messages.take(senderID);
        // 0 marks a sender with nothing waiting; the fixture's own types start at 1.
        taken.push_back(next ? next->makeMessage().getType() : 0);
    }
    return taken;
}

class ReceivedMessagesTest : public ::testing::Test {
protected:
    // 1 to 7 from senders 3, 4, 3, 5, 4, 3, 4.
    void SetUp() override {
        unsigned int senders[] = {3, 4, 3, 5, 4, 3, 4};
        for (unsigned short number = 1; number <= 7; ++number) {
            messages.add(message(number, senders[number - 1]));
        }
    }

    ReceivedMessages messages;
};

TEST_F(ReceivedMessagesTest, AnybodysAndOneSendersOldestComeInOrderOfArrival) {
    // Sender 4 gives 2, then the oldest of all is 1, and sender 3 goes on with 3. Sender 9 has
    // nothing, hence 0. Of the rest, ANY gives 4, sender 4 gives 5, and 6 and 7 follow before the
    // queue is empty.
    EXPECT_EQ(takeAll(messages, {4, ANY, 3, 9, ANY, 4, ANY, ANY, ANY}),
              (std::vector<unsigned short>{2, 1, 3, 0, 4, 5, 6, 7, 0}));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(messages.getTypes().empty());
}

TEST_F(ReceivedMessagesTest, CountsAndDropsTheMessagesOfOneSender) {
    EXPECT_EQ(messages.count(3), 3u);
    EXPECT_EQ(messages.count(9), 0u);
    // Takes out 1, 3 and 6; removing sender 9, who has no messages, changes nothing.
    messages.remove(3);
    messages.remove(9);
    EXPECT_EQ(messages.count(3), 0u);
    EXPECT_EQ(takeAll(messages, {ANY, ANY, ANY, ANY, ANY}), (std::vector<unsigned short>{2, 4, 5, 7, 0}));
}

TEST_F(ReceivedMessagesTest, AChangedSenderKeepsTheOrderOfArrival) {
    messages.changeSender(5, 8);
    EXPECT_EQ(messages.count(5), 0u);
    EXPECT_EQ(messages.count(8), 1u);
    // Onto a sender with messages of its own: all of them in their order.
    messages.changeSender(3, 4);
    // 1, 3 and 6 join 2, 5 and 7, merged by arrival and not one run behind the other. Number 4 now
    // belongs to sender 8, so it takes ANY to get it below.
    EXPECT_EQ(messages.count(4), 6u);
    EXPECT_EQ(takeAll(messages, {4, 4, 4, ANY, 4, 4, 4, 4}),
              (std::vector<unsigned short>{1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ReceivedMessagesTest, FramesOfOneReadBecomeMessagesWhenTaken) {
    // Bodies 08 00 (type 8), 09 00 2A (type 9, payload 2A) and 0A (too short for a type).
    auto bytes = std::make_shared<const std::string>("\x08\x00\x09\x00\x2A\x0A", 6);
    // The pointer aims at the bytes but shares ownership of the string, so the buffer lives as
    // long as a copy of the pointer does. The pairs are offset and size: {2, 3} covers 09 00 2A.
    ReceivedMessages::Frames frames{std::shared_ptr<const char>(bytes, bytes->data()),
                                    {{0, 2}, {2, 3}, {5, 1}}};
    messages.addFrames(frames, 5);
    messages.add(message(11, 3));
    // The one-byte body keeps its place in the order and shows as type 0.
    EXPECT_EQ(messages.getTypes(), (std::vector<unsigned short>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 11}));
    EXPECT_EQ(messages.count(5), 4u);
    // This drops 11 as well, so that only sender 5 is left, with 4, 8, 9 and the short frame.
    messages.remove(3);
    messages.remove(4);
    auto takeMessage = [this](unsigned int senderID) {
        std::optional<ReceivedMessages::Entry> entry = messages.take(senderID);
        return entry ? entry->makeMessage() : NetworkMessage(0, core::Packet(), ANY, ANY);
    };
    EXPECT_EQ(takeMessage(ANY).getType(), 4);
    NetworkMessage second = takeMessage(5);
    EXPECT_EQ(second.getType(), 8);
    EXPECT_TRUE(second.getData().empty());
    NetworkMessage third = takeMessage(ANY);
    EXPECT_EQ(third.getType(), 9);
    EXPECT_EQ(third.getSenderID(), 5u);
    EXPECT_EQ(third.getReceiverID(), ANY);
    EXPECT_EQ(third.getData(), "\x2A");
    EXPECT_EQ(messages.getTypes(), (std::vector<unsigned short>{0}));
    EXPECT_FALSE(messages.isEmpty());
}

// A lost sender's last message, and a paused sender's messages once they hold
// half the bound, tell the taker, who has the connection to close or read on.
TEST_F(ReceivedMessagesTest, TakingTellsALostSendersLastMessageAndWhenAPausedOneMayReadOn) {
    // The mark stays with message 8 even though 9 from the same sender is added behind it.
    messages.addLast(message(8, 4));
    messages.add(message(9, 4));
    std::size_t held = messages.getHeldBytes(3);
    // Holding exactly the bound does not pause a sender, one byte over it does; a sender without
    // messages is not paused even at a bound of 0.
    EXPECT_FALSE(messages.pauseBeyond(3, held));
    EXPECT_FALSE(messages.pauseBeyond(9, 0));
    ASSERT_TRUE(messages.pauseBeyond(3, held - 1));
    std::vector<std::pair<bool, bool>> told;
    // Sender 3 holds three messages of equal size. Taking 1 leaves two thirds, still above half
    // the bound; taking 3 leaves one third, so that entry is resumable. After resume the pause is
    // over, and 6 reports nothing.
    while (std::optional<ReceivedMessages::Entry> entry = messages.take(ANY)) {
        told.emplace_back(entry->last, entry->resumable);
        if (entry->resumable) {
            messages.resume(entry->senderID);
        }
    }
    // 1 to 7 from senders 3, 4, 3, 5, 4, 3, 4, then 8 (the last of 4) and 9.
    EXPECT_EQ(told, (std::vector<std::pair<bool, bool>>{{false, false},
                                                        {false, false},
                                                        {false, true},
                                                        {false, false},
                                                        {false, false},
                                                        {false, false},
                                                        {false, false},
                                                        {true, false},
                                                        {false, false}}));
}

}  // namespace
}  // namespace nuvra::network
