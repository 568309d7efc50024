/*
 * Exercises a queue of bytes that takes frames at the back and offers its front as a list of
 * buffers for one write. The tests keep the expected stream in a plain string, compare it with
 * what getFront offers and report the bytes a write took through consume. Buffers handed out have
 * to stay in place until they are consumed, even while more is appended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nuvra/Network/OutgoingBytes.h"

namespace nuvra::network {
namespace {

constexpr std::size_t BLOCK = OutgoingBytes::BLOCK_SIZE;

// The bytes a write would take from the front.
std::string frontOf(const OutgoingBytes& bytes) {
    std::string front;
    for (const boost::asio::const_buffer& piece : bytes.getFront()) {
        front.append(static_cast<const char*>(piece.data()), piece.size());
    }
    return front;
}

// A run of bytes that tells where each of them stood.
std::string pattern(std::size_t size, char seed) {
    std::string text(size, '\0');
    for (std::size_t index = 0; index < size; ++index) {
        // Repeats only every 97 bytes, so a piece that is lost, doubled or out of place shows up
        // in a comparison.
        text[index] = static_cast<char>(seed + index % 97);
    }
    return text;
}

TEST(OutgoingBytesTest, FramesComeOutWholeAndInOrderAcrossBlocksAsTheyAreWritten) {
    OutgoingBytes bytes;
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(bytes.getFront().empty());
    std::string stream;
    for (std::size_t size :
         {std::size_t{4}, std::size_t{60000}, std::size_t{5}, std::size_t{65537}, std::size_t{3}}) {
        std::string frame = pattern(size, static_cast<char>('a' + stream.size() % 7));
        bytes.append(frame);
        stream += frame;
    }
    EXPECT_EQ(bytes.size(), stream.size());
    // Writes that take part of what they were given, as a socket does.
    std::string written;
    for (std::size_t taken :
         {std::size_t{3}, std::size_t{70000}, std::size_t{1}, BLOCK, std::size_t{100000}}) {
        std::string front = frontOf(bytes);
        // The five frames make 125549 bytes, which fit into one write here, so the front has to
        // show everything not yet written.
        ASSERT_EQ(front, stream.substr(written.size())) << written.size();
        // A write cannot take more than it is offered: the last request of 100000 is cut to what
        // is left.
        std::size_t count = std::min(taken, front.size());
        written += front.substr(0, count);
        bytes.consume(count);
        EXPECT_EQ(bytes.size(), stream.size() - written.size());
    }
    EXPECT_EQ(written, stream);
    EXPECT_TRUE(bytes.isEmpty());

    // Emptied, it fills again from the start.
    bytes.append("next");
    EXPECT_EQ(frontOf(bytes), "next");
}

TEST(OutgoingBytesTest, OneWriteTakesAtMostItsBlocksAndFramesAddedMeanwhileGoBehind) {
    OutgoingBytes bytes;
    // Two blocks and 10 bytes more than one write may take.
    const std::string queued = pattern(BLOCK * (OutgoingBytes::WRITTEN_BLOCKS + 2) + 10, 'x');
    bytes.append(queued);
    std::vector<boost::asio::const_buffer> front = bytes.getFront();
    ASSERT_EQ(front.size(), OutgoingBytes::WRITTEN_BLOCKS);
    const std::string sent = frontOf(bytes);
    EXPECT_EQ(sent, queued.substr(0, BLOCK * OutgoingBytes::WRITTEN_BLOCKS));

    // The bytes being written stay where they are while more come.
    bytes.append(pattern(BLOCK * 3, 'y'));
    std::string still;
    for (const boost::asio::const_buffer& piece : front) {
        still.append(static_cast<const char*>(piece.data()), piece.size());
    }
    EXPECT_EQ(still, sent);
    bytes.consume(sent.size());
    // Left are 2 blocks and 10 bytes of x with the 3 blocks of y behind them, and one write offers
    // them all.
    EXPECT_EQ(frontOf(bytes), queued.substr(sent.size()) + pattern(BLOCK * 3, 'y').substr(0, BLOCK * 5 - 10));

    bytes.clear();
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(bytes.getFront().empty());
}

}  // namespace
}  // namespace nuvra::network
