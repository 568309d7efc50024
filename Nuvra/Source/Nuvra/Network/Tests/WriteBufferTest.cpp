/*
 * Checks the exact bytes WriteBuffer produces and both sides of its size limit. Expected frames
 * are written as hex text, and the captured log shows whether a warning was given.
 */
#include <gtest/gtest.h>

#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Nuvra/Core/Tests/HexBytes.h"
#include "Nuvra/Network/MessageType.h"
#include "Nuvra/Network/WriteBuffer.h"

namespace nuvra::network {
namespace {

using core::test::CapturedLog;
using core::test::hexBytes;

core::Packet payloadOf(const std::string& bytes) { return core::Packet(hexBytes(bytes)); }

TEST(WriteBufferTest, FramesLengthTypeAndPayload) {
    struct FrameCase {
        std::uint16_t type;
        std::string payload;
        std::string frame;
    };
    // Both numbers are little-endian and the length counts the type: a one-byte payload of type
    // 0xABCD gives length 3, so 03 00 CD AB FF.
    const std::vector<FrameCase> cases = {
        {9, "01 00", "04 00 09 00 01 00"},      {MessageType::Ping, "", "02 00 05 00"},
        {MessageType::Pong, "", "02 00 06 00"}, {7, "2A 00 00 00", "06 00 07 00 2A 00 00 00"},
        {0xABCD, "FF", "03 00 CD AB FF"},
    };
    for (const FrameCase& frameCase : cases) {
        WriteBuffer buffer(frameCase.type, payloadOf(frameCase.payload));
        EXPECT_EQ(buffer.getData(), hexBytes(frameCase.frame)) << frameCase.frame;
    }
}

TEST(WriteBufferTest, FramesTheLargestPayloadWholeWithoutWarning) {
    // 65533 bytes and the two of the type make 65535, the largest 16-bit length (FF FF). The
    // length field itself brings the frame to 65537 bytes.
    const std::string payload(65533, 'x');
    CapturedLog log;
    WriteBuffer buffer(7, core::Packet(payload));
    ASSERT_EQ(buffer.getData().size(), 65537u);
    EXPECT_EQ(buffer.getData().substr(0, 4), hexBytes("FF FF 07 00"));
    EXPECT_EQ(buffer.getData().substr(4), payload);
    EXPECT_TRUE(log.getEntries().empty());
}

TEST(WriteBufferTest, RefusesAPayloadTooLongForTheLengthField) {
    CapturedLog log;
    // One byte more makes the length 65536, which no longer fits in 16 bits.
    WriteBuffer buffer(7, core::Packet(std::string(65534, 'x')));
    EXPECT_TRUE(buffer.getData().empty());
    EXPECT_EQ(log.getEntries(),
              std::vector<std::string>{"nuvra::network::WriteBuffer::WriteBuffer(uint16_t, const "
                                       "nuvra::core::Packet&): Warning: NetworkMessage too long."});
}

}  // namespace
}  // namespace nuvra::network
