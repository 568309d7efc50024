/*
 * Checks the digest class by computing over text and over other digests, by its Base64 text, by
 * setting raw bytes and by writing it to a packet. Results are compared with fixed texts or bytes,
 * mostly through textOf, which streams a digest into a string. Where warnings matter, a
 * CapturedLog records what setData logs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Nuvra/System/Base64.h"
#include "Nuvra/System/SHA256.h"

namespace nuvra::system {
namespace {

using nuvra::core::test::CapturedLog;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

std::string textOf(const SHA256& digest) {
    std::ostringstream stream;
    stream << digest;
    return stream.str();
}

// Expected digests come from an independent implementation.
TEST(SHA256Test, TextFormIsTheBase64OfTheDigestOfAllInputBytes) {
    // The last input is built with its length, 3: made from the literal alone, the string would
    // stop at the zero byte and hold just "a".
    const struct {
        std::string input;
        std::string text;
    } cases[] = {
        {"abc", "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
        {"", "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
        {"ab", "+44g/C5MPySMYMOb1lLzwTRymLuXe4tNWQO4UFViBgM="},
        {std::string("a\0b", 3), "WbJxrhu8sdMdQZKYF/Sxb7Q5608xUgta0dXOmJIKcTg="},
    };
    for (const auto& entry : cases) {
        SHA256 digest(entry.input);
        EXPECT_EQ(textOf(digest), entry.text) << entry.input;
        EXPECT_EQ(nuvra::core::toString(digest), entry.text);
        // Computing into a default-made digest must give the same bytes as the constructor.
        SHA256 recomputed;
        recomputed.compute(entry.input);
        EXPECT_EQ(recomputed.getData(), digest.getData());
    }
}

TEST(SHA256Test, ComputingOverADigestHashesItsRawBytesEvenOverItself) {
    SHA256 digest("abc");
    SHA256 other;
    // The input here is the 32 raw bytes of the first digest, not its 44 characters of Base64
    // text.
    other.compute(digest);
    EXPECT_EQ(textOf(other), "T4tCwi3TcptRm6b2jS2nzFstYG0F2u1a1RKMwD5sY1g=");

    // Source and target are the same object, so the input must be read before the result
    // overwrites it. The first call gives the value other has above; the second hashes that again,
    // which makes three rounds over "abc".
    digest.compute(digest);
    digest.compute(digest);
    EXPECT_EQ(textOf(digest), "8qd48abtPVvFml15EExZjz8HCT8kDKTpEzP7Ce1PNto=");
}

TEST(SHA256Test, TextDecodedAndSetAsDataGivesAnEqualDigestSilently) {
    CapturedLog log;
    SHA256 original("round trip");
    SHA256 copy;
    copy.setData(Base64::decode(textOf(original)));
    EXPECT_EQ(copy.getData(), original.getData());
    EXPECT_TRUE(log.getEntries().empty());
}

TEST(SHA256Test, SetDataWithAnotherLengthWarnsAndNeverReadsPastTheInput) {
    const std::string bytes32(32, '\x11');
    // Exactly 32 bytes are taken silently, and of 33 the first 32 are kept with a warning. With 31
    // or none the digest keeps its former value, also with a warning.
    const struct {
        std::string bytes;
        bool warns;
        std::string expected;
    } cases[] = {
        {bytes32, false, bytes32},
        {bytes32 + "\x22", true, bytes32},
        {std::string(31, '\x33'), true, std::string(32, '\x44')},
        {"", true, std::string(32, '\x44')},
    };
    for (const auto& entry : cases) {
        SHA256 digest;
        // A known former value makes a partial copy visible: 31 bytes of 0x33 followed by one 0x44
        // would fail the comparison.
        digest.setData(std::string(32, '\x44'));
        // Capturing starts after the first setData, so the entries come from the call under test.
        CapturedLog log;
        digest.setData(entry.bytes);
        EXPECT_EQ(nuvra::core::toRawString(digest.getData()), entry.expected) << entry.bytes.size();
        if (entry.warns) {
            EXPECT_THAT(log.getEntries(), ElementsAre(AllOf(HasSubstr("::setData("),
                                                            EndsWith(": Warning: Sizes do not match."))));
        } else {
            EXPECT_TRUE(log.getEntries().empty());
        }
    }
}

TEST(SHA256Test, PacketCarriesTheThirtyTwoRawBytesWithoutACount) {
    // The leading zero byte would expose any handling of the data as a C string.
    const std::string bytes = std::string("\0\x01\x02", 3) + std::string(29, '\xfe');
    SHA256 digest;
    digest.setData(bytes);
    nuvra::core::Packet packet;
    packet << 7u << digest;
    // The number 7 takes four bytes, lowest first, and the digest follows directly, 36 bytes in
    // all; a count would stand between them.
    EXPECT_EQ(packet.getData(), std::string("\x07\0\0\0", 4) + bytes);
}

}  // namespace
}  // namespace nuvra::system
