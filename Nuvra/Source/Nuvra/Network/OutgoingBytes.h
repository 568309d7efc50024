#pragma once

#include <boost/asio/buffer.hpp>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace nuvra::network {

// The frames waiting for one socket, one after the other, copied into blocks
// of a fixed size. What a connection holds is then what it counts, within
// one block: a queue of small frames costs no allocation of its own per
// frame, and a block never moves, so that more frames can be added behind
// the bytes a write is sending.
class OutgoingBytes {
public:
    static constexpr std::size_t BLOCK_SIZE = 64 * 1024;
    // The blocks one write takes at most.
    static constexpr std::size_t WRITTEN_BLOCKS = 16;
    // Blocks kept for reuse, a quarter of what may wait for a connection: a
    // connection that streams takes no fresh memory for each burst, which the
    // system would hand back and map anew each time.
    static constexpr std::size_t SPARE_BLOCKS = 64;

    void append(const std::string& bytes);
    // The bytes held, those being written among them.
    std::size_t size() const { return count; }
    bool isEmpty() const { return count == 0; }
    // The first bytes from the front, at most WRITTEN_BLOCKS blocks of them.
    // They stay valid until consumed or cleared.
    std::vector<boost::asio::const_buffer> getFront() const;
    // The first written bytes are gone; blocks emptied wait for the next
    // frames, up to SPARE_BLOCKS of them, and the rest are freed.
    void consume(std::size_t written);
    // Frees every block.
    void clear();

private:
    using Block = std::unique_ptr<char[]>;

    std::deque<Block> blocks;
    std::vector<Block> spares;
    // Where the bytes begin in the first block.
    std::size_t start = 0;
    std::size_t count = 0;
};

}  // namespace nuvra::network
