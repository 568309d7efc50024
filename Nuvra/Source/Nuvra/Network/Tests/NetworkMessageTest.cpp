/*
 * Pins down how a message maps to and from the bytes of a body: a two-byte type, low byte first,
 * then a payload read with the packet operators. Expected bytes are written as hex text and
 * converted by hexBytes. The tests also cover comparison, conversion to bool and what a copy
 * carries over.
 */
#include <gtest/gtest.h>

#include "Nuvra/Core/Tests/HexBytes.h"
#include "Nuvra/Network/NetworkMessage.h"

namespace nuvra::network {
namespace {

using core::test::hexBytes;

constexpr unsigned int EVERY_CONNECTION = 0xFFFFFFFF;

struct BodyCase {
    std::string body;
    unsigned short type;
    std::string payload;
};

// Both constructors that the transport uses for received bodies.
std::vector<NetworkMessage> messagesFromBody(const std::string& body) {
    return {NetworkMessage(body, EVERY_CONNECTION, 4),
            NetworkMessage(body.data(), body.data() + body.size(), EVERY_CONNECTION, 4)};
}

TEST(NetworkMessageTest, SplitsAReceivedBodyIntoTypeAndPayload) {
    // 02 01 gives 0x0102, or 2 + 1 * 256 = 258. A body of one byte or none is too short for a
    // type: it yields type 0 and no payload, yet the message stays valid.
    const std::vector<BodyCase> cases = {
        {"05 00", 5, ""},           {"1F 00", 31, ""}, {"07 00 2A 00 00 00", 7, "2A 00 00 00"},
        {"02 01 FF", 0x0102, "FF"}, {"07", 0, ""},     {"", 0, ""},
    };
    for (const BodyCase& bodyCase : cases) {
        for (const NetworkMessage& message : messagesFromBody(hexBytes(bodyCase.body))) {
            SCOPED_TRACE(bodyCase.body);
            EXPECT_EQ(message.getType(), bodyCase.type);
            EXPECT_EQ(message.getData(), hexBytes(bodyCase.payload));
            EXPECT_EQ(message.getPosition(), 0u);
            EXPECT_TRUE(message.isValid());
            EXPECT_EQ(message.getReceiverID(), EVERY_CONNECTION);
            EXPECT_EQ(message.getSenderID(), 4u);
            EXPECT_EQ(static_cast<bool>(message), bodyCase.type != 0);
            EXPECT_TRUE(message == bodyCase.type);
            EXPECT_FALSE(message != bodyCase.type);
        }
    }
}

TEST(NetworkMessageTest, EmptyResultTestsFalseAndEqualsZero) {
    NetworkMessage none(0, core::Packet(), EVERY_CONNECTION, EVERY_CONNECTION);
    EXPECT_FALSE(none);
    EXPECT_TRUE(none == 0);
    EXPECT_TRUE(none != 5);
}

TEST(NetworkMessageTest, PayloadIsReadWithThePacketOperators) {
    // Type 7, then 42 as four bytes low first, then the text closed by a zero byte.
    NetworkMessage message(hexBytes("07 00 2A 00 00 00 68 69 00"), EVERY_CONNECTION, 1);
    unsigned int number = 0;
    std::string text;
    message >> number >> text;
    EXPECT_EQ(number, 42u);
    EXPECT_EQ(text, "hi");
    EXPECT_TRUE(message.isValid());
    EXPECT_TRUE(message) << "a message tests by its type, not by unread bytes";
}

TEST(NetworkMessageTest, GivesTypeBytesLowFirstAndTheBodyAsText) {
    core::Packet payload;
    payload << static_cast<unsigned short>(1);
    NetworkMessage message(0x0102, payload, 3, 4);
    EXPECT_EQ(message.getTypeBytes(), hexBytes("02 01"));
    // The type bytes go back in front of the payload, where the short 1 stands as 01 00.
    EXPECT_EQ(message.toString(), hexBytes("02 01 01 00"));
    EXPECT_EQ(NetworkMessage(hexBytes("1F 00"), EVERY_CONNECTION, 2).toString(), hexBytes("1F 00"));
}

TEST(NetworkMessageTest, KeepsReadPositionValidityAndIdentifiersThroughCopies) {
    core::Packet payload(hexBytes("01 02 03"));
    unsigned char first = 0;
    payload >> first;
    // One byte of the packet has been read already, and the message takes over that position.
    NetworkMessage message(9, payload, 3, 4);
    EXPECT_EQ(message.getPosition(), 1u);

    unsigned int tooWide = 0;
    // Four bytes are asked for and two are left, so the read fails: the position stays at 1 and
    // the message turns invalid. This gives the copy a state to carry over that a fresh message
    // would not have.
    message >> tooWide;
    ASSERT_FALSE(message.isValid());
    message.setReceiverID(10);
    message.setSenderID(11);

    NetworkMessage copy = message;
    EXPECT_EQ(copy.getType(), 9);
    EXPECT_EQ(copy.getData(), hexBytes("01 02 03"));
    EXPECT_EQ(copy.getPosition(), 1u);
    EXPECT_FALSE(copy.isValid());
    EXPECT_EQ(copy.getReceiverID(), 10u);
    EXPECT_EQ(copy.getSenderID(), 11u);
}

}  // namespace
}  // namespace nuvra::network
