#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "Nuvra/Network/FrameReader.h"

namespace nuvra::network {
namespace {

// The frame of a body: its 16-bit length, little-endian, then the body.
std::string frameOf(const std::string& body) {
    return std::string{static_cast<char>(body.size() & 0xFF), static_cast<char>(body.size() >> 8)} + body;
}

// Feeds the stream to the reader in reads of at most pieceSize bytes, as a
// socket would hand them over, and collects every body handed out.
std::vector<std::string> readInPieces(const std::string& stream, std::size_t pieceSize) {
    FrameReader reader;
    std::vector<std::string> bodies;
    for (std::size_t offset = 0; offset < stream.size();) {
        boost::asio::mutable_buffer space = reader.prepare();
        std::size_t count = std::min({pieceSize, space.size(), stream.size() - offset});
        std::memcpy(space.data(), stream.data() + offset, count);
        reader.commit(count);
        offset += count;
        const char* first = nullptr;
        const char* last = nullptr;
        while (reader.nextFrame(first, last)) {
            bodies.emplace_back(first, last);
        }
    }
    return bodies;
}

// Feeds the whole stream to the reader in reads as large as it has room
// for, handing the frames of each read to take.
template <class Take>
void readEverything(FrameReader& reader, const std::string& stream, Take take) {
    for (std::size_t offset = 0; offset < stream.size();) {
        boost::asio::mutable_buffer space = reader.prepare();
        std::size_t piece = std::min(space.size(), stream.size() - offset);
        std::memcpy(space.data(), stream.data() + offset, piece);
        reader.commit(piece);
        offset += piece;
        take(reader.takeFrames());
    }
}

TEST(FrameReaderTest, EveryWholeFrameComesOutInOrderHoweverTheBytesArrive) {
    std::vector<std::string> bodies = {"",
                                       "\x07",
                                       "\x05\x00",
                                       std::string(4096, 'a'),
                                       "\x1F\x00hello",
                                       std::string(65535, 'z'),
                                       "",
                                       std::string(70, 'b')};
    // Many small frames, so that a read ends in the middle of one.
    for (int index = 0; index < 300; ++index) {
        bodies.push_back(
            std::string(static_cast<std::size_t>(index % 37), static_cast<char>('A' + index % 26)));
    }
    bodies.push_back(std::string(65535, 'y'));
    std::string stream;
    for (const std::string& body : bodies) {
        stream += frameOf(body);
    }
    for (std::size_t pieceSize :
         {std::size_t{1}, std::size_t{3}, std::size_t{1000}, std::size_t{65536}, stream.size()}) {
        EXPECT_EQ(readInPieces(stream, pieceSize), bodies) << "pieces of " << pieceSize;
    }
}

// The keep-alive's bare frames are counted, so that a flood of them makes no
// body each; a ping with a payload is no bare one.
TEST(FrameReaderTest, BarePingsAndPongsAreCountedAndTheRestHandedOut) {
    FrameReader reader;
    const std::string stream = frameOf(std::string("\x05\x00", 2)) +
                               frameOf(std::string("\x1F\x00hello", 7)) +
                               frameOf(std::string("\x06\x00", 2)) + frameOf(std::string("\x05\x00", 2)) +
                               frameOf(std::string("\x05\x00x", 3));
    boost::asio::mutable_buffer space = reader.prepare();
    std::memcpy(space.data(), stream.data(), stream.size());
    reader.commit(stream.size());
    FrameReader::Frames frames = reader.takeFrames();
    EXPECT_EQ(frames.pings, 2u);
    EXPECT_EQ(frames.pongs, 1u);
    std::vector<std::string> bodies;
    for (const auto& [offset, size] : frames.bodies) {
        bodies.emplace_back(frames.bytes.get() + offset, size);
    }
    EXPECT_EQ(bodies,
              (std::vector<std::string>{std::string("\x1F\x00hello", 7), std::string("\x05\x00x", 3)}));
}

TEST(FrameReaderTest, HoldsTheStartOfAFrameUntilItsRestComes) {
    FrameReader reader;
    std::string stream = frameOf(std::string(65535, 'x'));
    boost::asio::mutable_buffer space = reader.prepare();
    std::memcpy(space.data(), stream.data(), 3);
    reader.commit(3);
    const char* first = nullptr;
    const char* last = nullptr;
    EXPECT_FALSE(reader.nextFrame(first, last));
    // One read can take the whole rest of the largest frame.
    space = reader.prepare();
    ASSERT_GE(space.size(), stream.size() - 3);
    std::memcpy(space.data(), stream.data() + 3, stream.size() - 3);
    reader.commit(stream.size() - 3);
    ASSERT_TRUE(reader.nextFrame(first, last));
    EXPECT_EQ(std::string(first, last), std::string(65535, 'x'));
    EXPECT_FALSE(reader.nextFrame(first, last));
}

// Frames taken out keep their bytes while the reader reads on, whether
// they were copied (a few small ones) or share the reader's block.
TEST(FrameReaderTest, FramesTakenOutKeepTheirBytesWhileTheReaderGoesOn) {
    FrameReader reader;
    std::vector<FrameReader::Frames> held;
    std::vector<std::string> expected;
    for (int round = 0; round < 40; ++round) {
        // Alternately a few small frames and many large ones, the last one cut.
        std::size_t count = round % 2 == 0 ? 3 : 50;
        std::size_t size = round % 2 == 0 ? 10 : 3000;
        std::string stream;
        for (std::size_t index = 0; index < count; ++index) {
            std::string body(size, static_cast<char>('a' + (round + index) % 26));
            stream += frameOf(body);
            expected.push_back(body);
        }
        std::string cut = frameOf(std::string(100, '#'));
        stream += cut.substr(0, 50);
        readEverything(reader, stream,
                       [&held](FrameReader::Frames frames) { held.push_back(std::move(frames)); });
        // The rest of the cut frame, read and dropped.
        boost::asio::mutable_buffer space = reader.prepare();
        ASSERT_GE(space.size(), cut.size() - 50);
        std::memcpy(space.data(), cut.data() + 50, cut.size() - 50);
        reader.commit(cut.size() - 50);
        FrameReader::Frames rest = reader.takeFrames();
        ASSERT_EQ(rest.bodies.size(), 1u);
        EXPECT_EQ(std::string(rest.bytes.get() + rest.bodies[0].first, rest.bodies[0].second),
                  std::string(100, '#'));
    }
    std::vector<std::string> bodies;
    for (const FrameReader::Frames& frames : held) {
        for (const auto& [offset, size] : frames.bodies) {
            bodies.emplace_back(frames.bytes.get() + offset, size);
        }
    }
    EXPECT_EQ(bodies, expected);
}

// A stream read on while the frames of the last few reads are held, as a
// game taking its messages a little behind: the blocks of frames let go are
// read into again, and no held frame ever sees its bytes overwritten,
// whether a few reads are held or many.
TEST(FrameReaderTest, HeldFramesKeepTheirBytesWhileBlocksLetGoAreReadIntoAgain) {
    for (std::size_t heldReads : {2u, 9u}) {
        FrameReader reader;
        std::deque<FrameReader::Frames> held;
        // The bodies of the held frames, in order.
        std::deque<std::string> expected;
        auto checkOldest = [&held, &expected] {
            for (const auto& [offset, size] : held.front().bodies) {
                ASSERT_FALSE(expected.empty());
                EXPECT_EQ(std::string(held.front().bytes.get() + offset, size), expected.front());
                expected.pop_front();
            }
            held.pop_front();
        };
        for (int round = 0; round < 200; ++round) {
            std::string stream;
            for (int index = 0; index < 20; ++index) {
                expected.emplace_back(4000, static_cast<char>('a' + (round * 7 + index) % 26));
                stream += frameOf(expected.back());
            }
            readEverything(reader, stream, [&](FrameReader::Frames frames) {
                held.push_back(std::move(frames));
                if (held.size() > heldReads) {
                    checkOldest();
                }
            });
        }
        while (!held.empty()) {
            checkOldest();
        }
        EXPECT_TRUE(expected.empty());
    }
}

}  // namespace
}  // namespace nuvra::network
