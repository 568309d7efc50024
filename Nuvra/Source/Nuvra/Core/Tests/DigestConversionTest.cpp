#include <gtest/gtest.h>

#include <algorithm>

#include "Nuvra/Core/DigestConversion.h"

namespace nuvra::core {
namespace {

boost::array<unsigned char, 32> digestWithZeroBytes() {
    boost::array<unsigned char, 32> digest{};
    for (std::size_t index = 0; index < digest.size(); ++index) {
        digest[index] = index % 3 == 0 ? 0 : static_cast<unsigned char>(0xF0 + index % 16);
    }
    return digest;
}

TEST(DigestConversionTest, RawStringHoldsEveryByteZerosIncluded) {
    boost::array<unsigned char, 32> digest = digestWithZeroBytes();
    std::string raw = toRawString(digest);
    ASSERT_EQ(raw.size(), 32u);
    EXPECT_TRUE(std::equal(raw.begin(), raw.end(), digest.begin(), [](char text, unsigned char byte) {
        return static_cast<unsigned char>(text) == byte;
    }));
}

TEST(DigestConversionTest, PacketWriterAppendsTheThirtyTwoBytesWithoutACount) {
    Packet packet;
    packet << static_cast<unsigned char>(0xAB) << digestWithZeroBytes() << static_cast<unsigned char>(0xCD);
    EXPECT_EQ(packet.getData(), "\xAB" + toRawString(digestWithZeroBytes()) + "\xCD");
}

}  // namespace
}  // namespace nuvra::core
