/*
 * Checks the encoder and decoder against fixed vectors and against each other, using random bytes
 * drawn from generators with constant seeds. Malformed text has to come back short and leave the
 * log empty.
 */
#include <gtest/gtest.h>

#include <random>

#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Nuvra/System/Base64.h"
#include "Nuvra/System/Tests/RandomBytes.h"

namespace nuvra::system {
namespace {

using nuvra::core::test::CapturedLog;
using nuvra::system::test::randomBytes;

TEST(Base64Test, EncodesTheStandardVectorsBothWays) {
    // The explicit length 3 in the last entry keeps its leading zero byte, where a plain literal
    // would end. Its result also covers "/" in the alphabet.
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xfb\xff", 3), "APv/"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(Base64::encode(entry.bytes), entry.text);
        EXPECT_EQ(Base64::decode(entry.text), entry.bytes) << entry.text;
    }
}

TEST(Base64Test, LongInputStaysOnOneLine) {
    std::mt19937 random(7);
    for (std::size_t size : {100u, 100000u}) {
        std::string bytes = randomBytes(random, size);
        std::string text = Base64::encode(bytes);
        // Each started group of three bytes takes four characters, so 100 bytes give 102 / 3 * 4 =
        // 136.
        EXPECT_EQ(text.size(), (size + 2) / 3 * 4);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(Base64::decode(text), bytes);
    }
}

TEST(Base64Test, DecodingTheEncodingGivesTheBytesBack) {
    std::mt19937 random(42);
    for (std::size_t size = 0; size <= 300; ++size) {
        std::string bytes = randomBytes(random, size);
        ASSERT_EQ(Base64::decode(Base64::encode(bytes)), bytes) << size;
    }
}

TEST(Base64Test, BadTextGivesFewerBytesWithoutAMessage) {
    CapturedLog log;
    // Four valid characters without padding would decode to three bytes.
    EXPECT_LT(Base64::decode("****").size(), 3u);
    EXPECT_TRUE(log.getEntries().empty());
}

}  // namespace
}  // namespace nuvra::system
